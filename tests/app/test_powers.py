"""The program's powers as a user meets them. Its command line answers
without a display. Run by a user who is not root from a copy of the build
(the program, its helper and agent beside it), in a network of its own where
unprivileged ICMP sockets are not allowed: with a helper that holds no power
it says once, in French, what will not work, and runs on; with the helper's
powers it says nothing; an agent module that does not load is said with
dlerror()'s text; a helper kept to a group the user is not in (as the
package installs it) is said with the line that mends it, and the program
runs on."""

import grp
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from testsupport import private_display

BIN = os.path.join(os.environ["ORV_BINARY_DIR"], "bin")
PROGRAM = os.path.join(BIN, "orvandile")
MAIN_CAPTION = '"Orvandile 1.8.4 win9x'
BOX = re.compile(r'^\s*0x[0-9a-f]+ "Orvandile": ', re.M)
NOBODY = 65534
TOOLS = ("setcap", "setpriv", "unshare", "Xvfb", "xwininfo")
SKIP = ("needs root (setcap, another user, a network namespace)" if os.geteuid() != 0 else
        "missing " + ", ".join(t for t in TOOLS if not shutil.which(t))
        if not all(shutil.which(t) for t in TOOLS) else None)


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


class CommandLineTest(unittest.TestCase):
    def run_program(self, arguments, **env):
        folder = tempfile.mkdtemp(prefix="orv-cmdline-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        store = os.path.join(folder, "store.sqlite3")
        environment = {"PATH": "/usr/bin:/bin", "HOME": folder, "ORVANDILE_REGISTRY": store}
        environment.update(env)
        done = subprocess.run([PROGRAM] + arguments, env=environment, capture_output=True, text=True, timeout=30)
        self.assertFalse(os.path.exists(store), "nothing is started, no store is made")
        return done

    def test_answers_before_the_toolkit_with_or_without_a_display(self):
        cases = [
            (["--help"], {}, 0, "Usage : orvandile [--help] [--version]", "stdout"),
            (["-h"], {"DISPLAY": ":99"}, 0, "Usage : orvandile", "stdout"),
            (["--version"], {}, 0, "orvandile 1.8.4\n", "stdout"),
            ([], {}, 1, "orvandile : pas d'écran X (la variable DISPLAY est vide)", "stderr"),
            ([], {"DISPLAY": ":251"}, 1, "orvandile : l'écran X « :251 » ne répond pas", "stderr"),
            (["--frobnicate"], {}, 2, "orvandile : option inconnue « --frobnicate »", "stderr"),
        ]
        for arguments, env, code, text, stream in cases:
            with self.subTest(arguments=arguments, env=env):
                done = self.run_program(arguments, **env)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertIn(text, getattr(done, stream))


@unittest.skipIf(SKIP, SKIP)
class PowersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orv-powers-", dir="/var/tmp")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        os.chmod(self.folder, 0o755)
        self.display = private_display(self, "800x600x24")

    def copy_of_the_build(self, name, helper_capabilities, helper_group=None):
        folder = os.path.join(self.folder, name)
        os.mkdir(folder)
        os.chmod(folder, 0o755)
        for file in ("orvandile", "orvandile-helper", "orvandile-mib.so"):
            shutil.copy(os.path.join(BIN, file), folder)
        if helper_group is not None:
            # As the package has it: root and the group alone may run it (chown first: it clears capabilities).
            os.chown(os.path.join(folder, "orvandile-helper"), 0, grp.getgrnam(helper_group).gr_gid)
            os.chmod(os.path.join(folder, "orvandile-helper"), 0o750)
        if helper_capabilities:
            subprocess.run(["setcap", helper_capabilities + "+ep", os.path.join(folder, "orvandile-helper")],
                           check=True)
        return os.path.join(folder, "orvandile")

    def run_as_user(self, program, group="nogroup", **env):
        """Runs it as nobody (with only `group`) in a network of its own until its window shows: its log, and
        the X tree."""
        home = os.path.join(self.folder, "home-" + os.path.basename(os.path.dirname(program)))
        os.mkdir(home)
        os.chmod(home, 0o777)
        log = os.path.join(home, "errors")
        environment = {"PATH": "/usr/bin:/bin", "DISPLAY": self.display, "HOME": home, "QT_QPA_PLATFORM": "xcb",
                       "ORVANDILE_CLOCK_RECORD": os.path.join(home, "clock")}
        environment.update(env)
        environment = {name: value for name, value in environment.items() if value is not None}
        with open(log, "w") as errors:
            # The namespace's own ping_group_range is the kernel's default: no unprivileged ICMP.
            process = subprocess.Popen(["unshare", "--net", "setpriv", "--reuid=%d" % NOBODY,
                                        "--regid=%d" % grp.getgrnam(group).gr_gid, "--clear-groups", program], env=environment, stdout=subprocess.DEVNULL,
                                       stderr=errors)
        self.addCleanup(process.kill)

        def tree():
            return subprocess.run(["xwininfo", "-root", "-tree"], env=dict(os.environ, DISPLAY=self.display),
                                  capture_output=True, text=True).stdout

        shown = wait_for(lambda: MAIN_CAPTION in tree() or process.poll() is not None, 30)
        self.assertTrue(shown and process.poll() is None, "the main window did not show")
        # A notice, if any, comes from the window's loop right after it shows.
        wait_for(lambda: BOX.search(tree()) is not None, 3)
        seen = tree()
        running = process.poll() is None
        process.terminate()
        process.wait(15)
        with open(log) as errors:
            return {"boxes": len(BOX.findall(seen)), "running": running, "log": errors.read()}

    def test_a_helper_without_powers_is_said_once_and_the_program_runs_on(self):
        # No recording clock: the clock too is the helper's to set, which it cannot.
        seen = self.run_as_user(self.copy_of_the_build("powerless", ""), ORVANDILE_CLOCK_RECORD=None)
        self.assertTrue(seen["running"])
        self.assertEqual(seen["boxes"], 1, seen["log"])
        self.assertEqual(seen["log"].count("orvandile.helper: missing powers: routes pings clock"), 1, seen["log"])

    def test_with_the_helpers_powers_nothing_is_said(self):
        seen = self.run_as_user(self.copy_of_the_build("capable", "cap_net_admin,cap_net_raw,cap_sys_time"))
        self.assertTrue(seen["running"])
        self.assertEqual(seen["boxes"], 0, seen["log"])
        self.assertNotIn("missing powers", seen["log"])

    def test_a_helper_kept_to_a_group_says_how_to_join_it_and_the_program_runs_on(self):
        cases = [
            # nobody is not in adm: the line that adds it.
            ("adm", "nogroup", "is for the members of group adm only, and nobody is not one (sudo adduser nobody adm)"),
            # nogroup is nobody's own group in the user database, but not this session's: a new session mends it.
            ("nogroup", "adm", "is for the members of group nogroup only, and nobody joined it after this session "
                               "began"),
        ]
        for helper_group, session_group, said in cases:
            with self.subTest(helper_group=helper_group):
                program = self.copy_of_the_build("group-" + helper_group, "cap_net_admin,cap_net_raw,cap_sys_time",
                                                 helper_group)
                seen = self.run_as_user(program, group=session_group, ORVANDILE_CLOCK_RECORD=None)
                self.assertTrue(seen["running"])
                self.assertEqual(seen["boxes"], 1, seen["log"])
                self.assertIn("orvandile.helper: not started: " + os.path.dirname(program) + "/orvandile-helper " +
                              said, seen["log"])
                self.assertEqual(seen["log"].count("missing powers: routes pings clock"), 1, seen["log"])

    def test_an_agent_that_does_not_load_is_said_with_its_reason(self):
        seen = self.run_as_user(self.copy_of_the_build("agentless", "cap_net_admin,cap_net_raw,cap_sys_time"),
                                ORVANDILE_MIB_AGENT="/nonexistent/agent.so")
        self.assertTrue(seen["running"])
        self.assertEqual(seen["boxes"], 1, seen["log"])
        self.assertIn("orvandile.agent: not loaded: /nonexistent/agent.so: cannot open shared object file",
                      seen["log"])


if __name__ == "__main__":
    unittest.main()
