"""A copy of the program bearing file capabilities is a privileged process:
run by a user who is not root, it ignores the agent module, the Haltwick
module and the store that variables name, and loads the agent beside itself.
The same copy without capabilities takes what the variables name, which shows
that the test would see a module taken."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from testsupport import private_display

BIN = os.path.join(os.environ["ORV_BINARY_DIR"], "bin")
MAIN_CAPTION = '"Orvandile 1.8.4 win9x'
NOBODY = 65534
SKIP = ("needs root (setcap, another user)" if os.geteuid() != 0 else
        "missing " + ", ".join(t for t in ("setcap", "setpriv", "Xvfb", "xwininfo") if not shutil.which(t))
        if not all(shutil.which(t) for t in ("setcap", "setpriv", "Xvfb", "xwininfo")) else None)


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


@unittest.skipIf(SKIP, SKIP)
class PrivilegedCopyTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orv-privileged-", dir="/var/tmp")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        os.chmod(self.folder, 0o755)
        self.display = private_display(self, "800x600x24")

    def installed_copy(self, name, capabilities):
        folder = os.path.join(self.folder, name)
        os.mkdir(folder)
        os.chmod(folder, 0o755)
        for file in ("orvandile", "orvandile-mib.so"):
            shutil.copy(os.path.join(BIN, file), folder)
        program = os.path.join(folder, "orvandile")
        if capabilities:
            subprocess.run(["setcap", "cap_net_admin,cap_net_raw,cap_sys_time+ep", program], check=True)
        return program

    def run_as_user(self, program):
        """The program's run by another user, with every variable planted: what it took."""
        marks = os.path.join(self.folder, "marks-" + os.path.basename(os.path.dirname(program)))
        os.mkdir(marks)
        os.chmod(marks, 0o777)
        # The build folder may sit where the other user cannot enter (a 0700 home):
        # the planted module goes where that user can read it.
        planted = os.path.join(self.folder, "planted-module.so")
        if not os.path.exists(planted):
            shutil.copy(os.path.join(BIN, "planted-module.so"), planted)
            os.chmod(planted, 0o755)
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": self.display, "HOME": marks, "QT_QPA_PLATFORM": "xcb",
               "ORVANDILE_MIB_AGENT": planted, "ORVANDILE_HALTWICK": planted,
               "ORV_PLANTED_MARK": os.path.join(marks, "loaded"),
               "ORVANDILE_REGISTRY": os.path.join(marks, "planted.sqlite3"),
               "XDG_CONFIG_HOME": os.path.join(marks, "config")}
        process = subprocess.Popen(["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
                                    program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(process.kill)
        shown = wait_for(lambda: MAIN_CAPTION in subprocess.run(
            ["xwininfo", "-root", "-tree"], env=dict(os.environ, DISPLAY=self.display),
            capture_output=True, text=True).stdout or process.poll() is not None, 30)
        self.assertTrue(shown and process.poll() is None, "the main window did not show")
        with open("/proc/%d/maps" % process.pid) as maps:
            mapped = maps.read()
        process.terminate()
        process.wait(15)
        return {"planted module loaded": os.path.exists(os.path.join(marks, "loaded")),
                "own agent loaded": os.path.join(os.path.dirname(program), "orvandile-mib.so") in mapped,
                "planted store opened": os.path.exists(os.path.join(marks, "planted.sqlite3")) or
                os.path.exists(os.path.join(marks, "config"))}

    def test_only_the_capability_bearing_copy_ignores_what_the_variables_name(self):
        cases = [
            ("plain", False, {"planted module loaded": True, "own agent loaded": False,
                              "planted store opened": True}),
            ("capable", True, {"planted module loaded": False, "own agent loaded": True,
                               "planted store opened": False}),
        ]
        for name, capabilities, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_as_user(self.installed_copy(name, capabilities)), expected)


if __name__ == "__main__":
    unittest.main()
