"""testbed/demo, the real program's session in the world, as ./run demo runs
it: it ends by itself with the route back on the cable, the store whole, the
password never shown and screenshots that are not blank; a Ctrl-C in the
middle still takes the world down."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import zlib

SOURCE = os.environ["ORV_SOURCE_DIR"]
BUILD = os.environ["ORV_BINARY_DIR"]
DEMO = os.path.join(SOURCE, "testbed", "demo")
PASSWORD = "sésame"  # aolsim's right password, stored by the demo's first run
NEEDED = ("Xvfb", "openbox", "trayer", "xdotool", "xwininfo", "xprop", "xmessage")
SKIP = ("needs root for network namespaces" if os.geteuid() != 0 else
        "missing " + " ".join(t for t in NEEDED if not shutil.which(t))
        if not all(shutil.which(t) for t in NEEDED) else None)


def png_shows_something(path):
    """More than a handful of byte values in the image data: not one flat colour."""
    with open(path, "rb") as source:
        data = source.read()
    at, idat = 8, b""
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        if data[at + 4:at + 8] == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    return len(set(zlib.decompress(idat))) > 16


def world_namespaces(prefix):
    listed = subprocess.run(["ip", "-o", "netns", "list"], capture_output=True, text=True).stdout
    return [line.split()[0] for line in listed.splitlines() if line.startswith(prefix + "-")]


@unittest.skipIf(SKIP, SKIP)
class DemoTest(unittest.TestCase):
    def setUp(self):
        self.prefix = "orvd%d" % os.getpid()
        self.shots = tempfile.mkdtemp(prefix="orv-demo-shots-")
        self.addCleanup(shutil.rmtree, self.shots, ignore_errors=True)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY", "ORV_WORLD_DIR")}
        self.env["ORV_WORLD"] = self.prefix
        self.addCleanup(shutil.rmtree, "/tmp/orv-world-" + self.prefix, ignore_errors=True)
        self.addCleanup(subprocess.run, [os.path.join(SOURCE, "testbed", "world", "world"), "down"],
                        env=self.env, capture_output=True, timeout=120)

    def start(self):
        # The keep-alive tasks back to back rather than a minute apart.
        return subprocess.Popen([DEMO, BUILD, "--shots", self.shots, "--keepalive", "0"], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)

    def test_a_whole_session_ends_by_itself_with_the_route_back_and_the_store_whole(self):
        demo = self.start()
        told, _ = demo.communicate(timeout=300)
        self.assertEqual(demo.returncode, 0, told[-3000:])
        self.assertIn("the default route is back on the cable gateway at the end", told)
        for seen in ("password right", "the program moved the default route", "user agent \"AuthClient KOVRA(",
                     "12 quota page requests", "kovramessager_in.php", "echo requests", "TIME request",
                     "integrity ok",
                     "daily counter Stats"):
            self.assertIn(seen, told)
        self.assertNotIn(PASSWORD, told)
        shots = sorted(os.listdir(self.shots))
        self.assertIn("01-session-main-window.png", shots)
        self.assertIn("04-chat-window.png", shots)
        for name in shots:
            self.assertTrue(png_shows_something(os.path.join(self.shots, name)), name)
        self.assertEqual(world_namespaces(self.prefix), [])

    def test_ctrl_c_in_the_middle_takes_the_world_down(self):
        demo = self.start()
        lines = []
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            line = demo.stdout.readline()
            lines.append(line)
            if not line or "main window shown" in line:
                break
        self.assertIn("main window shown", "".join(lines))
        os.killpg(demo.pid, signal.SIGINT)  # as a terminal's Ctrl-C reaches its foreground group
        rest, _ = demo.communicate(timeout=120)
        self.assertEqual(demo.returncode, 130, "".join(lines) + rest)
        self.assertIn("tearing the world down", rest)
        self.assertEqual(world_namespaces(self.prefix), [])


if __name__ == "__main__":
    unittest.main()
