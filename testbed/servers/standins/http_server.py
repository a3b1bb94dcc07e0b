"""A small HTTP/1.0 server: one request per connection, the whole reply in
one send (the program reads short replies in at most two receives), every
request written to a JSON-lines log with password values masked."""

import json
import re
import socket
import socketserver
import threading
import time
from urllib.parse import parse_qsl

MASKED_KEYS = {"password", "newpassword"}
MASKED_VALUE = re.compile(r"([?&](?:%s)=)[^&\s]*" % "|".join(MASKED_KEYS), re.IGNORECASE)
REQUEST_LIMIT = 16384
READ_TIMEOUT = 5.0

REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found"}


def masked_query(query):
    """The query as received, with the values of password keys replaced."""
    parts = []
    for part in query.split("&") if query else []:
        key, sep, _ = part.partition("=")
        parts.append(key + sep + "***" if key.lower() in MASKED_KEYS and sep else part)
    return "&".join(parts)


def masked_request_line(raw):
    """The first line of a request that could not be read, its password values replaced."""
    line = raw.split(b"\r\n", 1)[0][:200].decode("latin-1")
    return MASKED_VALUE.sub(lambda found: found.group(1) + "***", line)


def query_values(query):
    """Decoded query values by key (the last one wins)."""
    return dict(parse_qsl(query, keep_blank_values=True, encoding="utf-8", errors="replace"))


class Request:
    def __init__(self, client, path, query, headers):
        self.client = client
        self.path = path
        self.query = query
        self.headers = headers
        self.values = query_values(query)

    @property
    def user_agent(self):
        return self.headers.get("user-agent", "")


class Reply:
    def __init__(self, body, status=200, content_type="text/html; charset=utf-8"):
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.status = status
        self.content_type = content_type

    def encode(self):
        head = "HTTP/1.0 %d %s\r\nContent-Type: %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % (
            self.status, REASONS.get(self.status, "Error"), self.content_type, len(self.body))
        return head.encode("ascii") + self.body


class RequestLog:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def write(self, record):
        record = dict(record, time=time.strftime("%Y-%m-%dT%H:%M:%S"))
        line = json.dumps(record, ensure_ascii=False)
        with self.lock, open(self.path, "a", encoding="utf-8") as out:
            out.write(line + "\n")


def parse_request(raw, client):
    head = raw.split(b"\r\n\r\n", 1)[0].decode("latin-1")
    lines = head.split("\r\n")
    fields = lines[0].split(" ")
    if len(fields) < 2 or fields[0] != "GET" or not fields[1].startswith("/"):
        return None
    target = fields[1]
    path, _, query = target.partition("?")
    headers = {}
    for line in lines[1:]:
        name, sep, value = line.partition(":")
        if sep:
            headers[name.strip().lower()] = value.strip()
    return Request(client, path, query, headers)


class _Handler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(READ_TIMEOUT)
        raw = b""
        try:
            while b"\r\n\r\n" not in raw and len(raw) < REQUEST_LIMIT:
                data = conn.recv(4096)
                if not data:
                    break
                raw += data
        except OSError:
            return
        request = parse_request(raw, self.client_address[0])
        if request is None:
            reply = Reply("requête invalide\n", 400, "text/plain; charset=utf-8")
            self.server.log.write({"client": self.client_address[0],
                                   "bad_request": masked_request_line(raw)})
        else:
            self.server.log.write({"client": request.client, "path": request.path,
                                   "query": masked_query(request.query),
                                   "user_agent": request.user_agent,
                                   "host": request.headers.get("host", "")})
            reply = self.server.site.answer(request)
        try:
            conn.sendall(reply.encode())
        except OSError:
            pass


class HttpServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, site, log):
        self.site = site
        self.log = log
        super().__init__(address, _Handler)


def serve_in_thread(server):
    thread = threading.Thread(target=server.serve_forever, args=(0.1,), daemon=True)
    thread.start()
    return thread
