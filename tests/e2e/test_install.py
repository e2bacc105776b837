"""zuna installed into a prefix as a desktop program: the layout, the program started through the
link on the PATH, where its settings go, --help and --version, and the Debian package."""

import configparser
import gzip
import os
import pwd
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import unittest

from zunatest import RUN_DIR, XSession, ini_section, stop, wait_exit, wait_for

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.path.dirname(RUN_DIR)
USAGE = "zuna PicFileName /M=2/X=400/Y=200/P1=30/P2=0"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
CAP_H = 18


def cmake_list(path, name):
    """The items of a set(NAME ...) list in a CMake file."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"set\(\s*" + name + r"\s+([^)]*)\)", text)
    return m.group(1).split()


def project_version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(zuna VERSION (\S+)", f.read()).group(1)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def gif_size(path):
    with open(path, "rb") as f:
        return struct.unpack("<HH", f.read(10)[6:10])


def run_user():
    """Who runs the mascot: root passes every access() check whatever the mode bits say, so as
    root the settings check runs the mascot as the unprivileged user nobody."""
    if os.geteuid() != 0:
        return None
    return pwd.getpwnam("nobody")


class InstalledPrefix(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zuna-install-")
        os.chmod(cls.tmp, 0o755)
        cls.prefix = os.path.join(cls.tmp, "prefix")
        res = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                             capture_output=True, text=True, timeout=120)
        if res.returncode != 0:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise AssertionError("cmake --install failed: " + res.stdout + res.stderr)
        cls.appdir = os.path.join(cls.prefix, "lib", "zuna")
        cls.link = os.path.join(cls.prefix, "bin", "zuna")

    @classmethod
    def tearDownClass(cls):
        os.chmod(cls.appdir, 0o755)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_program_editor_and_data_share_one_folder_behind_a_relative_link(self):
        self.assertEqual(os.readlink(self.link), "../lib/zuna/zuna")
        self.assertEqual(os.path.realpath(self.link), os.path.join(self.appdir, "zuna"))
        for exe in ("zuna", "zuna-memo"):
            self.assertTrue(os.access(os.path.join(self.appdir, exe), os.X_OK), exe)
        data = cmake_list(os.path.join(SOURCE_DIR, "data", "CMakeLists.txt"), "ZUNA_DATA_FILES")
        self.assertIn("icons/zuna-16.png", data)
        for name in data:
            with open(os.path.join(SOURCE_DIR, "data", name), "rb") as src, \
                    open(os.path.join(self.appdir, name), "rb") as dst:
                self.assertEqual(src.read(), dst.read(), name)

    def test_desktop_entry_names_the_command_and_the_themed_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(self.prefix, "share", "applications", "zuna.desktop"),
                   encoding="utf-8")
        e = entry["Desktop Entry"]
        for key, value in (("Type", "Application"), ("Name", "zuna"), ("Name[ja]", "ズナ"),
                           ("Exec", "zuna"), ("Icon", "zuna"), ("Categories", "Game;Amusement;"),
                           ("Terminal", "false")):
            self.assertEqual(e.get(key), value, key)
        self.assertTrue(e.get("Comment"))
        self.assertTrue(re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", e.get("Comment[ja]", "")))
        self.assertEqual(os.path.basename(self.link), e["Exec"])
        for n in ICON_SIZES:
            icon = os.path.join(self.prefix, "share", "icons", "hicolor", f"{n}x{n}", "apps",
                                e["Icon"] + ".png")
            self.assertEqual(png_size(icon), (n, n), icon)

    def test_an_autostart_entry_is_shipped_for_the_user_to_copy_and_nothing_starts_by_itself(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        path = os.path.join(self.prefix, "share", "zuna", "autostart", "zuna.desktop")
        self.assertEqual(entry.read(path, encoding="utf-8"), [path])
        e = entry["Desktop Entry"]
        for key, value in (("Type", "Application"), ("Exec", "zuna"), ("Icon", "zuna"),
                           ("Terminal", "false"), ("NoDisplay", "true")):
            self.assertEqual(e.get(key), value, key)
        self.assertNotEqual(e.get("Hidden"), "true")
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "etc")))

    def test_both_desktop_entries_validate_and_land_where_the_readme_says(self):
        """desktop-file-validate finds nothing to say, not even a hint, about either entry;
        the menu entry's main category is the menu section the README names."""
        entries = [os.path.join(self.prefix, "share", "applications", "zuna.desktop"),
                   os.path.join(self.prefix, "share", "zuna", "autostart", "zuna.desktop")]
        for path in entries:
            with self.subTest(entry=path):
                res = subprocess.run(["desktop-file-validate", path], capture_output=True,
                                     text=True, timeout=30)
                self.assertEqual((res.returncode, res.stdout + res.stderr), (0, ""))
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(entries[0], encoding="utf-8")
        # The freedesktop menu's main categories and the sections that show them.
        sections = {"AudioVideo": "Multimedia", "Development": "Programming",
                    "Education": "Education", "Game": "Games", "Graphics": "Graphics",
                    "Network": "Internet", "Office": "Office", "Science": "Science",
                    "Settings": "Settings", "System": "System", "Utility": "Accessories"}
        main = [c for c in entry["Desktop Entry"]["Categories"].split(";") if c in sections]
        self.assertEqual(len(main), 1, main)
        with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
            self.assertIn("ズナ in Japanese, under " + sections[main[0]], f.read())

    def test_manual_page_is_compressed_and_renders_cleanly(self):
        with gzip.open(os.path.join(self.prefix, "share", "man", "man1", "zuna.1.gz")) as f:
            page = f.read().decode("utf-8")
        self.assertIn(".TH ZUNA 1", page)
        text = page
        if shutil.which("groff"):
            res = subprocess.run(["groff", "-Kutf8", "-t", "-man", "-Tutf8", "-ww", "-P-cbou"], input=page,
                                 capture_output=True, text=True, timeout=30)
            self.assertEqual((res.returncode, res.stderr), (0, ""))
            text = re.sub(r"\s+", " ", res.stdout)
        self.assertIn(USAGE, text)
        for word in ("/M=", "/X=", "/Y=", "/P1=", "/P2=", "/P3=", "zuna.ini", ".config/zuna"):
            self.assertIn(word, text)

    def test_copyright_file_carries_the_licence_of_the_source_tree(self):
        with open(os.path.join(self.prefix, "share", "doc", "zuna", "copyright"),
                  encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nFiles: *\nCopyright: 2026 the zuna developers\nLicense: Expat\n", text)
        # The licence paragraph is LICENSE's permission and warranty text, one blank in front
        # of each line and "." for an empty one.
        with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        self.assertIn("Copyright (c) 2026 the zuna developers", licence)
        body = licence[licence.index("Permission is hereby granted"):].rstrip("\n")
        folded = "\n".join(" " + line if line else " ." for line in body.split("\n"))
        self.assertIn("\nLicense: Expat\n" + folded + "\n", text)

    def test_help_and_version_exit_at_once_without_a_display(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        for arg, expected in (("--help", USAGE), ("--version", "zuna " + project_version())):
            res = subprocess.run([self.link, arg], env=env, capture_output=True, text=True,
                                 timeout=20)
            self.assertEqual(res.returncode, 0, arg)
            self.assertIn(expected, res.stdout, arg)
            self.assertEqual(res.stderr, "", arg)

    def test_the_mascot_runs_through_the_link_and_keeps_settings_where_it_may_write(self):
        user = run_user()
        if user:
            os.chown(self.appdir, user.pw_uid, user.pw_gid)
        x = XSession()
        self.addCleanup(x.close)
        os.chmod(x.tmp, 0o755)
        beside = os.path.join(self.appdir, "zuna.ini")
        # (folder writable, XDG_CONFIG_HOME set, where zuna.ini belongs relative to HOME or None
        # for beside the program)
        cases = ((True, False, None),
                 (False, False, ".config/zuna/zuna.ini"),
                 (False, True, "xdg/zuna/zuna.ini"))
        for writable, xdg, expected in cases:
            with self.subTest(writable=writable, xdg=xdg):
                os.chmod(self.appdir, 0o755)
                for leftover in (beside, beside + ".lock"):
                    if os.path.exists(leftover):
                        os.remove(leftover)
                os.chmod(self.appdir, 0o755 if writable else 0o555)
                home = tempfile.mkdtemp(prefix="home-", dir=x.tmp)
                runtime = os.path.join(home, "runtime")
                os.mkdir(runtime, 0o700)
                env = dict(x.env, HOME=home, XDG_RUNTIME_DIR=runtime)
                env.pop("XDG_CONFIG_HOME", None)
                if xdg:
                    env["XDG_CONFIG_HOME"] = os.path.join(home, "xdg")
                kw = {}
                if user:
                    os.chown(home, user.pw_uid, user.pw_gid)
                    os.chown(runtime, user.pw_uid, user.pw_gid)
                    kw = dict(user=user.pw_uid, group=user.pw_gid, extra_groups=[])
                proc = subprocess.Popen([self.link], env=env, cwd=home, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, **kw)
                self.addCleanup(stop, proc)
                wid = wait_for(lambda: x.windows_named("ズナ1"), 15, "window ズナ1")[0]
                wait_for(lambda: x.wm_state(wid) == "Normal", 15, "window mapped")
                # The default picture beside the real path gives the window its size.
                w, h = gif_size(os.path.join(self.appdir, "Tamo.gif"))
                geo = wait_for(lambda: x.geometry(wid), 5, "geometry")
                self.assertEqual(geo[2:4], (w, CAP_H + h))
                proc.send_signal(signal.SIGTERM)
                self.assertEqual(wait_exit(proc), 0)
                ini = beside if expected is None else os.path.join(home, expected)
                with open(ini, encoding="utf-8") as f:
                    section = ini_section(f.read(), "ズナ1")
                self.assertEqual(section.get("file"), os.path.join(self.appdir, "Tamo.gif"))
                self.assertIn("left", section)
                if expected is not None:
                    self.assertFalse(os.path.exists(beside))
                if xdg:
                    self.assertFalse(os.path.exists(os.path.join(home, ".config", "zuna")))


    def test_a_read_only_program_folder_starts_the_users_file_from_the_defaults_beside_it(self):
        # An administrator's zuna.ini beside the installed program, folder and file read-only.
        # Root may write such a folder, but the settings writer refuses it (its owner made it
        # read-only), so root's settings go to the configuration folder too.
        x = XSession()
        self.addCleanup(x.close)
        os.chmod(x.tmp, 0o755)
        beside = os.path.join(self.appdir, "zuna.ini")
        defaults = "[ズナ1]\r\nmove=0\r\nleft=1500\r\ntop=2250\r\n[zuna]\r\nopen folder=/srv/pics/\r\n"
        os.chmod(self.appdir, 0o755)
        for leftover in (beside, beside + ".lock"):
            if os.path.exists(leftover):
                os.remove(leftover)
        with open(beside, "w", encoding="utf-8", newline="") as f:
            f.write(defaults)
        os.chmod(beside, 0o444)
        os.chmod(self.appdir, 0o555)
        self.addCleanup(os.chmod, self.appdir, 0o755)
        users = [None] + ([run_user()] if run_user() else [])
        for user in users:
            with self.subTest(user=user.pw_name if user else "me"):
                home = tempfile.mkdtemp(prefix="home-", dir=x.tmp)
                runtime = os.path.join(home, "runtime")
                os.mkdir(runtime, 0o700)
                env = dict(x.env, HOME=home, XDG_RUNTIME_DIR=runtime)
                env.pop("XDG_CONFIG_HOME", None)
                kw = {}
                if user:
                    os.chown(home, user.pw_uid, user.pw_gid)
                    os.chown(runtime, user.pw_uid, user.pw_gid)
                    kw = dict(user=user.pw_uid, group=user.pw_gid, extra_groups=[])
                mine = os.path.join(home, ".config", "zuna", "zuna.ini")
                # The first start copies the defaults; the second finds the user's own file,
                # changed meanwhile, and keeps it.
                for place in ((100, 150), (20, 150)):
                    proc = subprocess.Popen([self.link], env=env, cwd=home, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, text=True, **kw)
                    self.addCleanup(stop, proc)
                    wid = wait_for(lambda: x.windows_named("ズナ1"), 15, "window ズナ1")[0]
                    wait_for(lambda: x.wm_state(wid) == "Normal", 15, "window mapped")
                    geo = wait_for(lambda: x.geometry(wid), 5, "geometry")
                    self.assertEqual(geo[0:2], place)
                    proc.send_signal(signal.SIGTERM)
                    self.assertEqual(wait_exit(proc), 0)
                    stop(proc)
                    with open(mine, encoding="utf-8", newline="") as f:
                        text = f.read()
                    section = ini_section(text, "ズナ1")
                    self.assertEqual((section["left"], section["top"]), (str(place[0] * 15), "2250"))
                    # The mascot's own writes land in the copy, beside the administrator's lines.
                    self.assertEqual(section["file"], os.path.join(self.appdir, "Tamo.gif"))
                    self.assertEqual(ini_section(text, "zuna"), {"open folder": "/srv/pics/"})
                    with open(mine, "w", encoding="utf-8", newline="") as f:
                        f.write(text.replace("left=1500", "left=300"))
                with open(beside, encoding="utf-8", newline="") as f:
                    self.assertEqual(f.read(), defaults)

class DebianPackage(unittest.TestCase):
    def test_cpack_builds_a_package_with_the_runtime_dependencies(self):
        out = tempfile.mkdtemp(prefix="zuna-deb-")
        self.addCleanup(shutil.rmtree, out, True)
        res = subprocess.run(["cpack", "-G", "DEB", "-B", out, "--config",
                              os.path.join(BUILD_DIR, "CPackConfig.cmake")],
                             cwd=BUILD_DIR, capture_output=True, text=True, timeout=300)
        if res.returncode != 0:
            log = os.path.join(out, "_CPack_Packages", "Linux", "DEB", "PreinstallOutput.log")
            detail = open(log, encoding="utf-8", errors="replace").read()[-3000:] \
                if os.path.exists(log) else ""
            self.fail(res.stdout + res.stderr + detail)
        deb = os.path.join(out, f"zuna_{project_version()}_amd64.deb")
        fields = {}
        for name in ("Package", "Version", "Section", "Maintainer", "Description", "Depends"):
            fields[name] = subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True,
                                          text=True, check=True).stdout.strip()
        self.assertEqual(fields["Package"], "zuna")
        self.assertEqual(fields["Version"], project_version())
        self.assertIn(fields["Section"], ("games", "x11"))
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        self.assertGreater(len(fields["Description"].splitlines()), 1)
        depends = {d.split()[0] for d in fields["Depends"].split(", ")}
        for pkg in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libxcb1", "libxcb-shape0",
                    "libxcb-icccm4", "fonts-ipafont-gothic", "xdg-utils", "qt6-translations-l10n"):
            self.assertIn(pkg, depends)
        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                                 check=True).stdout
        self.assertIn("./usr/bin/zuna -> ../lib/zuna/zuna", listing)
        for path in ("./usr/lib/zuna/zuna", "./usr/lib/zuna/zuna-memo", "./usr/lib/zuna/Tamo.gif",
                     "./usr/lib/zuna/icons/zuna-256.png", "./usr/share/applications/zuna.desktop",
                     "./usr/share/icons/hicolor/48x48/apps/zuna.png",
                     "./usr/share/man/man1/zuna.1.gz", "./usr/share/zuna/autostart/zuna.desktop",
                     "./usr/share/doc/zuna/copyright"):
            self.assertRegex(listing, r"root/root .* " + re.escape(path) + r"(\s|$)")
        self.assertRegex(listing, r"(?m)^-rw-r--r-- root/root .* \./usr/share/doc/zuna/copyright$")
        # Starting at login is each user's choice: nothing for every user.
        self.assertNotIn("/etc/xdg/autostart", listing)


if __name__ == "__main__":
    unittest.main(verbosity=2)
