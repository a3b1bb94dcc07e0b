"""The world comes up and goes down cleanly, and the AOL tunnel carries the
PC's traffic once the session's routes are set, as for a real user."""

import importlib.machinery
import importlib.util
import json
import os
import signal
import subprocess
import time
import unittest

from testsupport import private_display
from worldfixture import (BINARY, ENV, PREFIX, WORLD, http_body_from_pc, in_pc, info, links,
                          start_in_pc, time_from_pc, wait_for, world)

ROOT_SKIP = "needs root for network namespaces" if os.geteuid() != 0 else None
CLIENT = os.path.join(BINARY, "bin", "aoltunnel-client")


def machine_network():
    """What the machine's own namespace shows of its network."""
    shown = []
    for argv in (["ip", "-o", "link"], ["ip", "-o", "addr"], ["ip", "route", "show", "table", "all"],
                 ["ip", "-6", "route", "show", "table", "all"], ["ip", "rule"]):
        out = subprocess.run(argv, text=True, capture_output=True, timeout=10).stdout
        shown.append(out)
    shown.append(subprocess.run(["nft", "list", "ruleset"], text=True, capture_output=True,
                                timeout=10).stdout)
    # The machine's files the PC's go over, each as it is: a minimal root
    # lacks some, and the world may make none.
    for path in ("/proc/sys/net/ipv4/ip_forward", "/etc/hosts", "/etc/resolv.conf", "/etc/nsswitch.conf"):
        if os.path.exists(path):
            with open(path) as source:
                shown.append(source.read())
        else:
            shown.append("%s absent" % path)
    return shown


def stop(process):
    if process.poll() is None:
        process.kill()
    process.wait(timeout=10)
    process.stdout.close()
    process.stderr.close()


def our_namespaces():
    listed = subprocess.run(["ip", "netns", "list"], text=True, capture_output=True, timeout=10).stdout
    return sorted(line.split()[0] for line in listed.splitlines() if line.startswith(PREFIX + "-"))


@unittest.skipIf(ROOT_SKIP, ROOT_SKIP)
class WorldLifecycleTest(unittest.TestCase):
    def tearDown(self):
        world("down", check=False)

    def test_up_twice_and_down_twice_leave_the_machine_as_it_was(self):
        before = machine_network()
        world("up")
        world("up")
        self.assertEqual(our_namespaces(), sorted(PREFIX + s for s in ("-aol", "-gw", "-net", "-pc")))
        self.assertIn("default via 10.12.0.1 dev eth0", in_pc("ip", "route").stdout)
        # The PC's own hosts file names the access server for reverse look-ups.
        self.assertEqual(in_pc("getent", "hosts", "192.0.2.10").stdout.split()[1], "ac1.proxy.aol.com")
        self.assertIn("running", world("status").stdout)
        world("down")
        world("down")
        self.assertEqual(our_namespaces(), [])
        self.assertFalse(os.path.exists("/etc/netns/%s-pc" % PREFIX))
        self.assertEqual(machine_network(), before)


def world_script():
    """The world script as a module, for its parts."""
    loader = importlib.machinery.SourceFileLoader("world_script", WORLD)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def state_of(pid):
    with open("/proc/%d/stat" % pid) as source:
        return source.read().rsplit(")", 1)[1].split()[0]


class StopTest(unittest.TestCase):
    """A server that has ended is gone even when nobody has reaped it yet (the
    machine's first process may never do it): down does not wait on it."""

    def test_an_ended_unreaped_group_is_gone_a_running_one_is_stopped(self):
        script = world_script()
        ended = subprocess.Popen(["true"], start_new_session=True)
        running = subprocess.Popen(["sleep", "60"], start_new_session=True)
        self.addCleanup(running.wait)
        self.addCleanup(ended.wait)
        self.assertTrue(wait_for(lambda: state_of(ended.pid) == "Z", 10))
        self.assertFalse(script.group_alive(ended.pid))
        self.assertTrue(script.group_alive(running.pid))
        script.stop_processes([ended.pid, running.pid])
        self.assertEqual(state_of(running.pid), "Z", "stopped by the polite signal, left to its parent to reap")
        self.assertFalse(script.group_alive(running.pid))


@unittest.skipIf(ROOT_SKIP, ROOT_SKIP)
class TunnelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        world("up")
        cls.world = info()
        cls.pc = cls.world["namespaces"]["pc"]

    @classmethod
    def tearDownClass(cls):
        world("down", check=False)

    def tearDown(self):
        in_pc("ip", "route", "replace", "default", "via", "10.12.0.1", check=False)
        in_pc("ip", "route", "del", "192.0.2.10/32", check=False)

    def aol_adapter(self):
        adapters = [name for name, link in links(self.pc).items() if link["alias"] == "AOL Adapter"]
        return adapters[0] if adapters else None

    def start_tunnel(self):
        client = start_in_pc(CLIENT, "ac1.proxy.aol.com:5190")
        self.addCleanup(stop, client)
        self.assertEqual(client.stdout.readline().strip(), "up", client.stderr.read() if client.poll() else "")
        adapter = self.aol_adapter()
        self.assertIsNotNone(adapter)
        return client, adapter

    def test_over_the_cable_the_sites_see_the_cable_address(self):
        self.assertEqual(http_body_from_pc("www.kovra.com", "/myip.php"), "[10.12.0.2]")
        self.assertEqual(in_pc("ping", "-c", "1", "-W", "2", "www.kernel.org", check=False).returncode, 0)

    def test_every_stand_in_answers_the_pc_by_name_and_logs_what_it_saw(self):
        pages = [("site", "www.kovra.com", "/index.php?orvandile=1", "</html>"),
                 ("chat", "chat.kovra.com", "/kovramessager/kovramessager_out.php?depuis=0", "<br>"),
                 ("isp", "www.numericable.fr",
                  "/NCabonnes/boite-a-outils/iconso/index.php?login=a&modem=42&detailmois=1",
                  '<td class="recu">')]
        for log, host, path, expected in pages:
            self.assertIn(expected, http_body_from_pc(host, path), host)
            logged = [json.loads(line) for line in world("logs", log).stdout.splitlines()]
            self.assertIn((path.split("?")[0], "AuthClient KOVRA"),
                          [(r.get("path"), r.get("user_agent")) for r in logged], log)
        count, seconds = time_from_pc("time.kovra.test")
        self.assertEqual(count, 4)
        self.assertLess(abs(seconds - 2208988800 - time.time()), 5)
        self.assertIn('"path": "TIME"', world("logs", "time").stdout)

    def test_session_routes_send_the_traffic_through_the_aol_adapter(self):
        client, adapter = self.start_tunnel()
        client_address = links(self.pc)[adapter]["addresses"][0]
        self.assertTrue(client_address.startswith("10.200.0."))
        # The session-up plan, by hand.
        in_pc("ip", "route", "add", "192.0.2.10/32", "via", "10.12.0.1")
        in_pc("ip", "route", "del", "default")
        in_pc("ip", "route", "add", "default", "dev", adapter, "src", client_address)
        before = links(self.pc)

        self.assertEqual(http_body_from_pc("www.kovra.com", "/myip.php"),
                         "[%s]" % self.world["access_server"]["public_address"])
        self.assertEqual(in_pc("ping", "-c", "2", "-W", "2", "www.kernel.org", check=False).returncode, 0)

        after = links(self.pc)
        aol_moved = after[adapter]["rx"] - before[adapter]["rx"] + after[adapter]["tx"] - before[adapter]["tx"]
        cable_moved = after["eth0"]["rx"] - before["eth0"]["rx"] + after["eth0"]["tx"] - before["eth0"]["tx"]
        self.assertGreater(aol_moved, 0)
        self.assertGreater(cable_moved, aol_moved)

    def test_without_the_host_route_to_the_access_server_the_tunnel_breaks(self):
        client, adapter = self.start_tunnel()
        in_pc("ip", "route", "del", "default")
        in_pc("ip", "route", "add", "default", "dev", adapter)
        # The tunnel's own packets now loop into the tunnel.
        self.assertEqual(client.wait(timeout=30), 1)
        self.assertEqual(client.stdout.read().strip(), "lost")
        self.assertIsNone(self.aol_adapter())

    def test_a_connection_the_access_server_drops_takes_the_adapter_away(self):
        client, _ = self.start_tunnel()
        # The access server's end is aborted, as a failing server would: the PC gets a reset.
        subprocess.run(["ip", "netns", "exec", self.world["namespaces"]["aol"], "ss", "-K", "-tn",
                        "sport", "=", ":5190"], capture_output=True, timeout=10, check=True)
        self.assertEqual(client.wait(timeout=15), 1)
        self.assertEqual(client.stdout.read().strip(), "lost")
        self.assertIsNone(self.aol_adapter())

    def test_two_clients_get_addresses_of_their_own(self):
        first = start_in_pc(CLIENT, "ac1.proxy.aol.com:5190")
        second = start_in_pc(CLIENT, "192.0.2.10:5190", "AOL Adapter 2")
        for client in (first, second):
            self.addCleanup(stop, client)
            self.assertEqual(client.stdout.readline().strip(), "up")
        shown = links(self.pc)
        addresses = {link["alias"]: link["addresses"] for link in shown.values()}
        self.assertEqual(len(addresses["AOL Adapter"]), 1)
        self.assertEqual(len(addresses["AOL Adapter 2"]), 1)
        self.assertNotEqual(addresses["AOL Adapter"], addresses["AOL Adapter 2"])

    def test_sign_off_and_kill_take_the_adapter_away(self):
        for how in (signal.SIGTERM, signal.SIGKILL):
            client, _ = self.start_tunnel()
            client.send_signal(how)
            client.wait(timeout=10)
            self.assertTrue(wait_for(lambda: self.aol_adapter() is None, 5), how)


@unittest.skipIf(ROOT_SKIP, ROOT_SKIP)
class PcDisplayTest(unittest.TestCase):
    """An X server started outside the world serves X11 clients run in the
    PC: its abstract socket stays in the machine's network namespace, but the
    one in /tmp/.X11-unix is shared with the PC."""

    def setUp(self):
        world("up")
        self.addCleanup(world, "down", check=False)
        self.display = private_display(self, "640x480x24")

    def test_a_client_in_the_pc_reaches_the_display(self):
        shown = subprocess.run([WORLD, "exec", "xdpyinfo"], env=dict(ENV, DISPLAY=self.display),
                               text=True, capture_output=True, timeout=30)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("name of display:    " + self.display, shown.stdout)


if __name__ == "__main__":
    unittest.main()
