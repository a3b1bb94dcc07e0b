"""The Debian package made by CPack and its debug symbols' package: what they
hold, what lintian --pedantic, appstreamcli and desktop-file-validate say of
them, and that it installs in a
clean Debian 12 root where the program starts as a user who is not root but in
the helper's group, without capabilities, its helper alone holding the three,
in a network of its own: "Reset" repairs the default route through the helper,
"Aide" opens the help page in the user's browser, the about box shows, the
report reads the store; a user outside the group gets the notice that says how
to join it, and the program runs; and dpkg -r removes it.

The clean root comes from debootstrap (the Debian mirror must be reachable);
it is kept as a tarball in $ORV_CACHE_DIR (default /var/cache/orvandile-tests),
with the packages that apt fetched into it, so that later runs start from it."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from testsupport import private_display

SOURCE = os.environ["ORV_SOURCE_DIR"]
BUILD = os.environ["ORV_BINARY_DIR"]
CACHE = os.environ.get("ORV_CACHE_DIR", "/var/cache/orvandile-tests")
MIRROR = "http://deb.debian.org/debian"
# The capabilities the postinst sets, by their bit in /proc/PID/status.
CAP_BITS = {"cap_net_admin": 12, "cap_net_raw": 13, "cap_sys_time": 25}
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                           text=True).stdout.strip() if shutil.which("dpkg-architecture") else ""
PRIVATE = "/usr/lib/%s/orvandile" % MULTIARCH
# What lintian may say and the README accepts, each there with its reason.
ACCEPTED = set()

MISSING = [tool for tool in ("debootstrap", "unshare", "chroot", "Xvfb", "xwininfo", "xdotool", "cpack",
                             "lintian", "appstreamcli", "desktop-file-validate", "nsenter", "pgrep", "gdb")
           if shutil.which(tool) is None]
SKIP = ("needs root (chroot, mounts)" if os.geteuid() != 0 else
        "missing " + ", ".join(MISSING) if MISSING else None)


def run(argv, timeout=600, **kwargs):
    return subprocess.run(argv, text=True, capture_output=True, timeout=timeout, check=True, **kwargs)


def build_package(folder):
    """The program's package and its debug symbols' package."""
    run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", folder])
    made = os.listdir(folder)
    debs = [name for name in made if name.endswith(".deb")]
    # name_version_arch.deb beside name-dbgsym_version_arch.ddeb
    symbols = [name for name in made if debs and name == debs[0].replace("_", "-dbgsym_", 1)[:-4] + ".ddeb"]
    assert len(debs) == 1 and len(symbols) == 1, made
    return os.path.join(folder, debs[0]), os.path.join(folder, symbols[0])


def gdb_lines(binary, debug_folder, command):
    """What gdb says of binary when its separate debug files are looked for in debug_folder only."""
    return run(["gdb", "-batch", "-nx", "-iex", "set debug-file-directory " + debug_folder, "-iex", "set verbose on",
                "-ex", command, binary], timeout=120).stdout


def clean_root(folder):
    """A minimal Debian 12 in folder, from the cached tarball or debootstrap."""
    tarball = os.path.join(CACHE, "bookworm-minbase.tar")
    os.makedirs(CACHE, exist_ok=True)
    if not os.path.exists(tarball):
        made = tempfile.mkdtemp(dir=CACHE)
        try:
            run(["debootstrap", "--variant=minbase", "bookworm", made, MIRROR], timeout=1200)
            run(["tar", "-C", made, "-cf", tarball + ".part", "."])
            os.replace(tarball + ".part", tarball)
        finally:
            shutil.rmtree(made, ignore_errors=True)
    run(["tar", "-C", folder, "-xf", tarball])
    # The tarball's "." is mkdtemp's 0700 folder: a user could not run anything in that root.
    os.chmod(folder, 0o755)


@unittest.skipIf(SKIP, SKIP)
class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="orv-package-", dir="/var/tmp")
        cls.deb, cls.symbols = build_package(os.path.join(cls.folder, "out"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def test_holds_the_program_its_helper_agent_and_data_and_not_the_testbed(self):
        listed = run(["dpkg-deb", "-c", self.deb]).stdout
        files = {line.split()[-1].lstrip(".") for line in listed.splitlines()}
        for wanted in ["/usr/bin/orvandile", "/usr/bin/orvandile-report", PRIVATE + "/orvandile-helper",
                       PRIVATE + "/orvandile-mib.so",
                       "/usr/share/orvandile/quotas.dat", "/usr/share/orvandile/NTPServeur.txt",
                       "/usr/share/orvandile/noticedoc.htm", "/usr/share/applications/orvandile.desktop",
                       "/usr/share/metainfo/com.kovra.orvandile.metainfo.xml",
                       "/usr/share/icons/hicolor/scalable/apps/orvandile.svg",
                       "/usr/share/man/man1/orvandile.1.gz", "/usr/share/man/man1/orvandile-report.1.gz",
                       "/usr/share/doc/orvandile/copyright"] + [
                "/usr/share/icons/hicolor/%dx%d/apps/orvandile.png" % (n, n) for n in (32, 48, 64, 128)]:
            self.assertIn(wanted, files)
        self.assertFalse([f for f in files if "aolsim" in f or "supervisor-demo" in f or "test" in f])
        self.assertNotIn("/usr/bin/orvandile-mib.so", files)
        depends = self.field("Depends")
        for package in ("libcap2-bin", "xdg-utils", "libqt6widgets6", "libsqlite3-0", "libnl-route-3-200",
                        "libxcb1"):
            self.assertIn(package, depends)
        self.assertNotIn(" ;", self.field("Description"))
        control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", self.deb], capture_output=True, check=True)
        self.assertIn(b"postinst", control.stdout)
        # Stripped.
        unpacked = os.path.join(self.folder, "unpacked")
        run(["dpkg-deb", "-x", self.deb, unpacked])
        for binary in ("usr/bin/orvandile", PRIVATE.lstrip("/") + "/orvandile-helper"):
            self.assertNotIn(".debug_info", run(["readelf", "-S", os.path.join(unpacked, binary)]).stdout)
        # The helper links nothing of Qt or X11.
        needed = run(["readelf", "-d", os.path.join(unpacked, PRIVATE.lstrip("/"), "orvandile-helper")]).stdout
        self.assertFalse([line for line in needed.splitlines() if "NEEDED" in line and
                          ("Qt" in line or "xcb" in line or "X11" in line)], needed)

    def test_the_debug_symbols_package_holds_each_binarys_symbols_by_its_build_id(self):
        fields = {name: run(["dpkg-deb", "-f", self.symbols, name]).stdout.strip()
                  for name in ("Package", "Depends", "Section")}
        self.assertEqual(fields, {"Package": "orvandile-dbgsym", "Depends": "orvandile (= %s)" % self.field("Version"),
                                  "Section": "debug"})
        program, symbols = os.path.join(self.folder, "program"), os.path.join(self.folder, "symbols")
        run(["dpkg-deb", "-x", self.deb, program])
        run(["dpkg-deb", "-x", self.symbols, symbols])
        # Each binary with a function of ours and the source it is in.
        private = PRIVATE.lstrip("/")
        binaries = (("usr/bin/orvandile", "main", "app/main.cpp"),
                    ("usr/bin/orvandile-report", "main", "app/report/main.cpp"),
                    (private + "/orvandile-helper", "main", "privileged/helper/main.cpp"),
                    (private + "/orvandile-mib.so", "SnmpExtensionQuery", "agent/AgentEntry.cpp"))
        wanted = set()
        for binary, function, source in binaries:
            with self.subTest(binary=binary):
                stripped = os.path.join(program, binary)
                build_id = re.search(r"Build ID: ([0-9a-f]+)", run(["readelf", "-n", stripped]).stdout).group(1)
                debug = "usr/lib/debug/.build-id/%s/%s.debug" % (build_id[:2], build_id[2:])
                wanted.add(debug)
                sections = run(["readelf", "-S", "-W", os.path.join(symbols, debug)]).stdout
                self.assertIn(".debug_info", sections)
                self.assertIn(".debug_line", sections)
                link = run(["readelf", "-p", ".gnu_debuglink", stripped], errors="replace").stdout
                self.assertIn(os.path.basename(debug), link)
                self.assertEqual(os.stat(os.path.join(symbols, debug)).st_mode & 0o777, 0o644)
                # gdb, told only where the symbols' tree is, reads this binary's file by its build id and
                # finds the function's source line.
                said = gdb_lines(stripped, os.path.join(symbols, "usr/lib/debug"), "info line " + function)
                self.assertIn("Reading symbols from %s..." % os.path.join(symbols, debug), said)
                # The source as the compiler was handed it: absolute, or relative under ccache's base folder.
                self.assertRegex(said, r'Line \d+ of "(?:[^"]*/)?%s"' % re.escape(source), said)
        listed = {line.split()[5].lstrip(".") for line in run(["dpkg-deb", "-c", self.symbols]).stdout.splitlines()
                  if line.startswith("-")}
        self.assertEqual(listed, {"/" + name for name in wanted})
        self.assertEqual(os.readlink(os.path.join(symbols, "usr/share/doc/orvandile-dbgsym")), "orvandile")

    def test_lintian_appstream_and_the_desktop_entry_find_nothing_wrong(self):
        # Both packages at once, as lintian checks the packages of one build.
        done = subprocess.run(["lintian", "--pedantic", "--tag-display-limit", "0", self.deb, self.symbols],
                              text=True, capture_output=True, timeout=600)
        said = [line for line in done.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual([line for line in said if line.split()[2] not in ACCEPTED], [], done.stdout)
        unpacked = os.path.join(self.folder, "checked")
        run(["dpkg-deb", "-x", self.deb, unpacked])
        run(["appstreamcli", "validate", "--no-net", "--pedantic",
             os.path.join(unpacked, "usr/share/metainfo/com.kovra.orvandile.metainfo.xml")])
        run(["desktop-file-validate", os.path.join(unpacked, "usr/share/applications/orvandile.desktop")])

    def test_installs_runs_as_a_user_through_its_helper_and_is_removed_in_a_clean_debian(self):
        root = os.path.join(self.folder, "root")
        os.makedirs(root)
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        clean_root(root)
        display = private_display(self)
        script = os.path.join(SOURCE, "tests", "app", "in_clean_root.sh")
        done = subprocess.run(["unshare", "--mount", script, root, self.deb, os.path.join(CACHE, "apt"), MULTIARCH,
                               self.symbols],
                              env=dict(os.environ, DISPLAY=display), text=True, capture_output=True,
                              timeout=1200)
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        seen = {}
        for line in done.stdout.splitlines():
            name, _, value = line.partition(": ")
            seen.setdefault(name, []).append(value)
        report = done.stdout
        self.assertEqual(seen.get("installed"), ["install ok installed"], report)
        self.assertEqual(seen.get("debug symbols"), ["install ok installed"], report)
        self.assertRegex(seen.get("symbols read", [""])[0], r"^/usr/lib/debug/\.build-id/[0-9a-f]{2}/[0-9a-f]+\.debug$",
                         report)
        self.assertRegex(seen.get("main", [""])[0], r"app/main\.cpp$", report)
        # Only the helper carries capabilities, all three.
        self.assertEqual(len(seen.get("capability", [])), 1, report)
        helper_line = seen["capability"][0]
        self.assertTrue(helper_line.startswith(PRIVATE + "/orvandile-helper "), report)
        self.assertTrue(set(CAP_BITS) <= set(helper_line.replace("=", ",").split(" ")[-1].split(",")), report)
        self.assertEqual(seen.get("absent"), ["/usr/bin/aolsim"], report)
        # The helper is the group's: root:orvandile 0750, the postinst's system group.
        self.assertEqual(seen.get("group"), ["orvandile"], report)
        self.assertEqual(seen.get("helper file"), ["root:orvandile 750"], report)
        self.assertEqual(seen.get("help"), ["Usage : orvandile [--help] [--version]"], report)
        self.assertEqual(seen.get("window"), ["shown"], report)
        self.assertEqual(seen.get("user"), ["orvuser"], report)
        self.assertEqual(int(seen["program effective"][0], 16), 0, "the program holds no power: " + report)
        effective = int(seen["helper effective"][0], 16)
        for cap, bit in CAP_BITS.items():
            self.assertTrue(effective >> bit & 1, "%s not effective in the helper: %s" % (cap, report))
        self.assertEqual(seen.get("agent"), [PRIVATE + "/orvandile-mib.so"], report)
        route = seen.get("route", [""])[0]
        self.assertIn("default via 10.12.0.1 dev cable0 proto 79", route, "Reset did not reach the kernel: " + report)
        self.assertEqual(seen.get("opened"), ["/usr/share/orvandile/noticedoc.htm"], report)
        self.assertEqual(seen.get("about"), ["shown"], report)
        self.assertNotIn("notice", seen, report)
        self.assertEqual(seen.get("store"), ["made"], report)
        self.assertTrue(seen.get("report", [""])[0].startswith("Orvandile - trafic du mois"), report)
        # A user outside the group: told why and how to mend it, the program running without its helper.
        self.assertEqual(seen.get("visitor window"), ["shown"], report)
        self.assertEqual(seen.get("visitor notice"), ["shown"], report)
        self.assertEqual(seen.get("visitor running"), ["yes"], report)
        self.assertNotIn("visitor helper", seen, report)
        said = "\n".join(seen.get("visitor said", []))
        self.assertIn("orvandile.helper: not started: %s/orvandile-helper is for the members of group orvandile "
                      "only, and visitor is not one (sudo adduser visitor orvandile)" % PRIVATE, said, report)
        self.assertIn("missing powers: routes pings clock", said, report)
        self.assertIn(seen.get("removed", [""])[0], ("gone", "deinstall ok config-files",
                                                     "unknown ok not-installed"), report)
        self.assertNotIn("left", seen, report)


if __name__ == "__main__":
    unittest.main()
