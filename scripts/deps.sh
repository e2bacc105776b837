# Debian packages that building, running and testing zuna need; sourced by the other scripts.
# Installs what is missing with apt-get, as root or through sudo.

ZUNA_BUILD_PACKAGES="build-essential cmake pkg-config qt6-base-dev libgl-dev libxcb1-dev
  libxcb-shape0-dev libxcb-icccm4-dev libx11-dev fonts-ipafont-gothic xdg-utils qt6-translations-l10n"
ZUNA_TEST_PACKAGES="googletest libgtest-dev xvfb xauth openbox xdotool wmctrl x11-utils xtrace imagemagick
  python3 clang libclang-rt-14-dev clang-format clang-tidy
  dbus-daemon xfwm4 metacity icewm fluxbox picom weston xwayland x11-xserver-utils
  desktop-file-utils mutter kwin-wayland kwin-x11"

zuna_install_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
