#!/usr/bin/env python3
"""The AOL access server's tunnel end (port 5190).

Each client connection gets a tun interface of its own (aolc<N>) and one
address of the client pool, sent as the greeting "ADDR a.b.c.d/nn\\n". Then
IP packets travel both ways as frames: a 16-bit big-endian length and the
packet; a zero-length frame is a keep-alive, echoed at once. The world's
address translation (nftables, set up by the world script) gives the
clients' packets this host's public address.

    access_server.py --listen ADDR:PORT --pool 10.200.0.0/24 --log FILE
"""

import argparse
import fcntl
import ipaddress
import os
import select
import socket
import struct
import subprocess
import sys
import threading
import time

TUNSETIFF = 0x400454CA
IFF_TUN = 0x0001
IFF_NO_PI = 0x1000
SILENCE_LIMIT = 15.0  # seconds without a frame before a client is dropped


def open_tun(name):
    fd = os.open("/dev/net/tun", os.O_RDWR | os.O_CLOEXEC)
    fcntl.ioctl(fd, TUNSETIFF, struct.pack("16sH", name.encode(), IFF_TUN | IFF_NO_PI))
    return fd


def run(argv):
    subprocess.run(argv, check=True, timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class FrameReader:
    def __init__(self):
        self.pending = b""

    def feed(self, data):
        self.pending += data

    def frames(self):
        while len(self.pending) >= 2:
            length = struct.unpack("!H", self.pending[:2])[0]
            if len(self.pending) < 2 + length:
                return
            frame = self.pending[2:2 + length]
            self.pending = self.pending[2 + length:]
            yield frame


def frame(packet):
    return struct.pack("!H", len(packet)) + packet


class AccessServer:
    def __init__(self, pool, log):
        network = ipaddress.ip_network(pool)
        hosts = list(network.hosts())
        self.server_address = str(hosts[0])
        self.free = [str(h) for h in hosts[1:]]
        self.prefix = network.prefixlen
        self.lock = threading.Lock()
        self.next_index = 0
        self.log = log

    def note(self, text):
        with self.lock:
            with open(self.log, "a", encoding="utf-8") as out:
                out.write(time.strftime("%H:%M:%S ") + text + "\n")

    def take_address(self):
        with self.lock:
            if not self.free:
                return None, None
            self.next_index += 1
            return self.free.pop(0), "aolc%d" % self.next_index

    def give_back(self, address):
        with self.lock:
            self.free.insert(0, address)

    def serve_client(self, conn, peer):
        address, name = self.take_address()
        if address is None:
            self.note("refused %s: pool exhausted" % peer[0])
            conn.close()
            return
        tun = None
        try:
            tun = open_tun(name)
            run(["ip", "addr", "add", self.server_address, "peer", address + "/32", "dev", name])
            run(["ip", "link", "set", name, "up"])
            conn.sendall(("ADDR %s/%d\n" % (address, self.prefix)).encode())
            self.note("client %s:%d on %s as %s" % (peer[0], peer[1], name, address))
            self.pump(conn, tun)
        except (OSError, subprocess.SubprocessError) as error:
            self.note("client %s: %s" % (peer[0], error))
        finally:
            if tun is not None:
                os.close(tun)
            conn.close()
            self.give_back(address)
            self.note("client %s gone, %s removed" % (peer[0], name))

    def pump(self, conn, tun):
        reader = FrameReader()
        heard = time.monotonic()
        conn.settimeout(5.0)
        while True:
            ready, _, _ = select.select([conn, tun], [], [], 1.0)
            if conn in ready:
                data = conn.recv(65536)
                if not data:
                    return
                heard = time.monotonic()
                reader.feed(data)
                for packet in reader.frames():
                    if packet:
                        os.write(tun, packet)
                    else:
                        conn.sendall(frame(b""))
            if tun in ready:
                conn.sendall(frame(os.read(tun, 65535)))
            if time.monotonic() - heard > SILENCE_LIMIT:
                return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", default="0.0.0.0:5190")
    parser.add_argument("--pool", default="10.200.0.0/24")
    parser.add_argument("--log", default="/dev/null")
    args = parser.parse_args()
    host, port = args.listen.rsplit(":", 1)
    server = AccessServer(args.pool, args.log)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((host, int(port)))
    listener.listen(16)
    server.note("listening on %s" % args.listen)
    print("listening on %s" % args.listen, flush=True)
    while True:
        conn, peer = listener.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=server.serve_client, args=(conn, peer), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
