"""Runs the world script under a name of this test run's own and commands
inside its PC."""

import atexit
import json
import os
import shutil
import subprocess
import time

SOURCE = os.environ.get("ORV_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..")))
BINARY = os.environ.get("ORV_BINARY_DIR", os.path.join(SOURCE, "build", "testbed"))
WORLD = os.path.join(SOURCE, "testbed", "world", "world")
# The tests' shared helpers, run as a script inside the PC.
SUPPORT = os.path.join(SOURCE, "tests", "support", "testsupport.py")
PREFIX = "orvt%d" % os.getpid()
ENV = dict(os.environ, ORV_WORLD=PREFIX, ORV_WORLD_DIR="/tmp/orv-world-" + PREFIX,
           PYTHONDONTWRITEBYTECODE="1")
# The state folder (logs, pids) is this run's own.
atexit.register(shutil.rmtree, ENV["ORV_WORLD_DIR"], ignore_errors=True)


def world(*args, check=True):
    return subprocess.run([WORLD] + list(args), env=ENV, text=True, capture_output=True,
                          timeout=120, check=check)


def in_pc(*argv, check=True, timeout=30):
    return subprocess.run([WORLD, "exec"] + list(argv), env=ENV, text=True,
                          capture_output=True, timeout=timeout, check=check)


def start_in_pc(*argv):
    return subprocess.Popen([WORLD, "exec"] + list(argv), env=ENV, text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def info():
    return json.loads(world("info").stdout)


def links(namespace):
    """Interfaces by name, with their alias, addresses and counters."""
    shown = subprocess.run(["ip", "-n", namespace, "-j", "-s", "addr"], text=True,
                           capture_output=True, timeout=10, check=True).stdout
    stats = subprocess.run(["ip", "-n", namespace, "-j", "-s", "link"], text=True,
                           capture_output=True, timeout=10, check=True).stdout
    result = {}
    for link in json.loads(stats):
        result[link["ifname"]] = {"alias": link.get("ifalias", ""),
                                  "rx": link["stats64"]["rx"]["bytes"],
                                  "tx": link["stats64"]["tx"]["bytes"], "addresses": []}
    for link in json.loads(shown):
        if link["ifname"] in result:
            result[link["ifname"]]["addresses"] = [a["local"] for a in link.get("addr_info", [])
                                                   if a.get("family") == "inet"]
    return result


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.2)
    return predicate()


def http_body_from_pc(host, path):
    """The body of a GET in the program's request form, sent from the PC."""
    return in_pc("python3", SUPPORT, "get", host, path).stdout


def time_from_pc(host):
    """A TIME exchange from the PC: the byte count and the number they make."""
    count, number = in_pc("python3", SUPPORT, "time", host).stdout.split()
    return int(count), int(number)
