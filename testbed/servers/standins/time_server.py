"""TIME protocol (RFC 868) over TCP: four bytes, the seconds since
1900-01-01 00:00 UTC in network byte order, then the server closes."""

import socketserver
import struct
import time

SECONDS_1900_TO_1970 = 2208988800


def time_bytes(unix_time):
    return struct.pack("!I", (int(unix_time) + SECONDS_1900_TO_1970) & 0xFFFFFFFF)


class _TimeHandler(socketserver.BaseRequestHandler):
    def handle(self):
        self.server.log.write({"client": self.client_address[0], "path": "TIME"})
        try:
            self.request.sendall(time_bytes(time.time() + self.server.offset))
        except OSError:
            pass


class TimeServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, log, offset=0):
        self.log = log
        self.offset = offset
        super().__init__(address, _TimeHandler)
