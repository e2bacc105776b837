# Installing zuna as a desktop program.
#
# zuna finds its pictures, its explanation text and its editor beside its own real path, so the
# program, the editor and every data file share one private folder, PREFIX/lib/zuna, and the
# command on the PATH is a relative symbolic link into it (the link survives DESTDIR and a moved
# prefix). The desktop entry, the themed icons and the manual page go where the desktop looks.

include(GNUInstallDirs)

# Not CMAKE_INSTALL_LIBDIR: on Debian that is a multiarch folder meant for shared libraries,
# and this folder holds a program with its data.
set(ZUNA_INSTALL_APPDIR lib/zuna)
set(ZUNA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ZUNA_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ZUNA_PACKAGING_OUT})

install(TARGETS zuna zuna-memo RUNTIME DESTINATION ${ZUNA_INSTALL_APPDIR})

foreach(f IN LISTS ZUNA_DATA_FILES)
    get_filename_component(subdir ${f} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/data/${f} DESTINATION ${ZUNA_INSTALL_APPDIR}/${subdir})
endforeach()

# install(FILES) copies a symbolic link as a link.
file(CREATE_LINK ../${ZUNA_INSTALL_APPDIR}/zuna ${ZUNA_PACKAGING_OUT}/zuna SYMBOLIC)
install(FILES ${ZUNA_PACKAGING_OUT}/zuna DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${ZUNA_PACKAGING_DIR}/zuna.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# An entry for the user's own ~/.config/autostart: nothing starts at login unless a user copies
# it there, so the package never puts a mascot on every user's desktop.
install(FILES ${ZUNA_PACKAGING_DIR}/zuna-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zuna/autostart RENAME zuna.desktop)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zuna-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME zuna.png)
endforeach()

# -n leaves the time stamp and name out of the archive, so the same page gives the same bytes.
find_program(ZUNA_GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${ZUNA_PACKAGING_OUT}/zuna.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${ZUNA_PACKAGING_DIR}/zuna.1 ${ZUNA_PACKAGING_OUT}/zuna.1
    COMMAND ${ZUNA_GZIP} -9 -n -f ${ZUNA_PACKAGING_OUT}/zuna.1
    DEPENDS ${ZUNA_PACKAGING_DIR}/zuna.1
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(zuna-man ALL DEPENDS ${ZUNA_PACKAGING_OUT}/zuna.1.gz)
install(FILES ${ZUNA_PACKAGING_OUT}/zuna.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence in Debian's machine-readable form, where every package keeps its copyright file.
install(FILES ${ZUNA_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in the build folder gives zuna_VERSION_ARCH.deb.
set(ZUNA_PACKAGE_MAINTAINER "zuna developers <zuna-devel@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuna)
set(CPACK_PACKAGE_VENDOR "zuna developers")
set(CPACK_PACKAGE_CONTACT ${ZUNA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop mascot cut out of a picture")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZUNA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the synopsis line; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zuna takes a picture (BMP, JPEG, GIF or PNG), decides its background
colour from the corner pixels, follows the outline of the figure and
shows the figure alone on the X11 desktop as a shaped window. The figure
moves by one of five motions, can be dragged, closes on a double click
and is operated from its right-click menu. Up to twenty mascots keep
their own settings; scripts start more from the command line.")
# The font and Qt's Japanese translation are loaded by name at run time and xdg-open by Qt's
# desktop services, so no library scan can find them. The shape and icccm libraries are named as well: the program itself
# needs only libxcb, and the window shape and hints reach the server through Qt.
set(ZUNA_RUNTIME_DEPENDS
    "libxcb-shape0, libxcb-icccm4, fonts-ipafont-gothic, xdg-utils, qt6-translations-l10n")
find_program(ZUNA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZUNA_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${ZUNA_RUNTIME_DEPENDS})
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libxcb1, libstdc++6, libc6, ${ZUNA_RUNTIME_DEPENDS}")
endif()
include(CPack)
