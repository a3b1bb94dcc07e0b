"""testbed/demo --wine: the same session with the Windows AOL stand-in
under Wine, started by the program through wine and driven through its
bridge: it ends by itself with the route back on the cable and the store
whole, the password typed and never on a command line or in the output,
and leaves no Wine program behind."""

import os
import shutil
import subprocess
import unittest

from test_demo import BUILD, DEMO, PASSWORD, SKIP, DemoTest, png_shows_something, world_namespaces

WINE_PREFIX = os.environ.get("ORV_WINE_PREFIX", "")
WINE_SKIP = SKIP or ("no Wine prefix for this run" if not WINE_PREFIX else
                     "no aolsim-win32.exe" if not os.path.exists(os.path.join(BUILD, "bin", "aolsim-win32.exe"))
                     else None)


def wine_programs():
    """The processes that run in the run's prefix, by their environment, this test aside."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as source:
                if ("WINEPREFIX=" + WINE_PREFIX).encode() in source.read().split(b"\0"):
                    with open("/proc/%s/comm" % pid) as comm:
                        found.append(comm.read().strip())
        except OSError:
            pass
    return found


@unittest.skipIf(WINE_SKIP, WINE_SKIP)
class DemoWineTest(unittest.TestCase):
    setUp = DemoTest.setUp

    def test_the_session_with_the_windows_client_ends_with_the_route_back(self):
        demo = subprocess.Popen([DEMO, BUILD, "--shots", self.shots, "--keepalive", "0", "--wine"], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
        told, _ = demo.communicate(timeout=400)
        self.assertEqual(demo.returncode, 0, told[-3000:])
        for seen in ("aolsim-win32.exe -njean\n", "aolsim: focus", "password right", "tunnel up",
                     "the program moved the default route", "\"aolsim-win32.exe\" \"aolsim-win32.exe\"",
                     "12 quota page requests", "aolsim: signed off (line lost)", "integrity ok",
                     "the default route is back on the cable gateway at the end"):
            self.assertIn(seen, told)
        self.assertNotIn(PASSWORD, told)
        self.assertNotIn(" -p", told)
        for name in os.listdir(self.shots):
            self.assertTrue(png_shows_something(os.path.join(self.shots, name)), name)
        self.assertEqual(world_namespaces(self.prefix), [])
        self.assertEqual(wine_programs(), [], "a Wine program left behind")


if __name__ == "__main__":
    unittest.main()
