"""What the Python tests share: talking to the stand-in servers the way the
program does, and an X server of the test's own.

Imported by the tests (their ctest entries put this folder on PYTHONPATH), and
run as a script where a test needs it inside the testbed's PC:
    python3 testsupport.py get HOST PATH   prints the body of a GET to HOST:80
    python3 testsupport.py time HOST       prints the byte count and the number
                                           a TIME exchange with HOST:37 brings
"""

import os
import select
import socket
import subprocess
import sys

# The user agent that the program sends when it has no text of its own.
PROGRAM_USER_AGENT = "AuthClient KOVRA"
HTTP_PORT = 80
TIME_PORT = 37


def exchange(address, request=b"", timeout=5):
    """Connects, sends the request, and reads until the server closes."""
    with socket.create_connection(address, timeout=timeout) as conn:
        if request:
            conn.sendall(request)
        reply = b""
        while True:
            data = conn.recv(10240)
            if not data:
                return reply
            reply += data


def http_get(address, path, host, user_agent=PROGRAM_USER_AGENT):
    """One GET in the program's own HTTP/1.0 request form; the whole raw reply."""
    request = "GET /%s HTTP/1.0\r\nUser-Agent:%s\r\nAccept:*/*\r\nHost: %s\r\n\r\n" % (
        path.lstrip("/"), user_agent, host)
    return exchange(address, request.encode())


def http_body(reply):
    """What follows the first CR LF CR LF, as text."""
    return reply.split(b"\r\n\r\n", 1)[1].decode("utf-8")


def private_display(test, screen="1024x768x24"):
    """Starts an Xvfb for the test, ended at its clean-up; its DISPLAY value."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                               "-screen", "0", screen], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    test.addCleanup(server.wait, 10)
    test.addCleanup(server.terminate)
    with os.fdopen(read_end) as source:
        ready, _, _ = select.select([source], [], [], 20)
        number = source.readline().strip() if ready else ""
    test.assertTrue(number, "Xvfb did not start")
    return ":" + number


def main(argv):
    if len(argv) == 3 and argv[0] == "get":
        sys.stdout.write(http_body(http_get((argv[1], HTTP_PORT), argv[2], argv[1])))
    elif len(argv) == 2 and argv[0] == "time":
        data = exchange((argv[1], TIME_PORT))
        print(len(data), int.from_bytes(data, "big"))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
