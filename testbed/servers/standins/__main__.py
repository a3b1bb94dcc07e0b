"""Starts the stand-in servers named on the command line; runs until killed.

    python3 -m standins --logdir DIR [--site ADDR:PORT] [--site-name NAME]
        [--chat ADDR:PORT] [--isp ADDR:PORT] [--time ADDR:PORT] [--time-offset S]

Each server logs its requests to DIR/<server>.log, one JSON object a line
(client, path, query with password values masked, user agent, host).
Prints "listening NAME ADDR:PORT" for each server (a port 0 given is
replaced by the one the system chose), then "ready" once all listen."""

import argparse
import os
import signal
import sys
import threading

from .chat_service import ChatService
from .http_server import HttpServer, RequestLog, serve_in_thread
from .isp_site import IspSite
from .makers_site import MakersSite
from .time_server import TimeServer


def address(text):
    host, _, port = text.rpartition(":")
    return host, int(port)


def main():
    parser = argparse.ArgumentParser(prog="standins")
    parser.add_argument("--logdir", required=True)
    parser.add_argument("--site")
    parser.add_argument("--site-name", default="www.kovra.com")
    parser.add_argument("--chat")
    parser.add_argument("--isp")
    parser.add_argument("--time")
    parser.add_argument("--time-offset", type=int, default=0)
    args = parser.parse_args()
    os.makedirs(args.logdir, exist_ok=True)

    def log(name):
        return RequestLog(os.path.join(args.logdir, name + ".log"))

    chat = ChatService()
    chat.seed_welcome()
    servers = []
    if args.site:
        servers.append(("site", HttpServer(address(args.site), MakersSite(args.site_name, chat), log("site"))))
    if args.chat:
        servers.append(("chat", HttpServer(address(args.chat), chat, log("chat"))))
    if args.isp:
        servers.append(("isp", HttpServer(address(args.isp), IspSite(), log("isp"))))
    if args.time:
        servers.append(("time", TimeServer(address(args.time), log("time"), args.time_offset)))
    if not servers:
        parser.error("no server named")
    for name, server in servers:
        serve_in_thread(server)
        print("listening %s %s:%d" % ((name,) + server.server_address), flush=True)
    print("ready", flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    for _, server in servers:
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
