"""A stand-in for the Win32 bridge, for the tests of its client: it speaks
the protocol on its standard input and output, behaving as FAKE_BRIDGE
says: "good" answers every request with one window; "mute" never greets;
"stuck" greets and then never answers; "garbage" greets and answers junk;
"quits" greets, answers one request and ends. Each start appends a line
(its mode and process id) to the file FAKE_BRIDGE_STARTS names."""

import os
import sys
import time

mode = os.environ.get("FAKE_BRIDGE", "good")
with open(os.environ["FAKE_BRIDGE_STARTS"], "a") as starts:
    starts.write("%s\t%d\n" % (mode, os.getpid()))
out = sys.stdout
if mode == "mute":
    time.sleep(60)
    sys.exit(0)
out.write("0\thello\t1\t1252\n")
out.flush()
for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    if mode == "stuck":
        time.sleep(60)
    elif mode == "garbage":
        out.write("what?\n")
    elif fields[1] == "tree":
        out.write("%s\tok\t2\n1\t0\t1\tA\tone\n2\t1\t0\tB\ttwo\n" % fields[0])
    else:
        out.write("%s\tok\t2a\t0\t1\tAOL Frame25\tAmerica Online\n" % fields[0])
    out.flush()
    if mode == "quits":
        sys.exit(0)
