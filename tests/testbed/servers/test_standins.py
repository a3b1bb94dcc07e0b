"""The stand-in servers answer the program's requests, sent in the program's
own request form, with the reply forms the program reads."""

import os
import re
import socket
import struct
import json
import tempfile
import time
import unittest

import testsupport
from standins.chat_service import ChatService
from standins.http_server import HttpServer, RequestLog, serve_in_thread
from standins.isp_site import IspSite, QUOTA_PATH
from standins.makers_site import MakersSite
from standins.time_server import TimeServer

USER_AGENT = "AuthClient KOVRA(Dec 22 2026) 0250BA123456 0"
# TCP payload of one segment through a 1500-byte MTU with timestamps.
SEGMENT_OVER_THE_ADAPTER = 1448


def http_get(address, path, host="www.kovra.com"):
    """The program's HTTP/1.0 request, with its full user agent; the whole raw reply."""
    return testsupport.http_get(address, path, host, USER_AGENT)


def body_of(reply):
    """Status must be 200; the body starts after the first CR LF CR LF."""
    assert reply.startswith(b"HTTP/1.0 200 "), reply[:40]
    return testsupport.http_body(reply)


def parse_poll(body):
    """Nick names and (id, display line) records, read as the program reads them."""
    head, _, rest = body.partition("<br>")
    nicks = head.split("#")[:-1]
    records = []
    for record in rest[1:].split("<br>")[:-1]:
        fields = record.lstrip("\n").split("#")
        records.append((int(fields[2]), "%s>%s" % (fields[4], fields[3])))
    return nicks, records


class ServerCase(unittest.TestCase):
    def start(self, make_server):
        logdir = tempfile.TemporaryDirectory()
        self.addCleanup(logdir.cleanup)
        self.logdir = logdir.name
        server = make_server(RequestLog(os.path.join(self.logdir, "requests.log")))
        serve_in_thread(server)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server.server_address

    def logged(self):
        with open(os.path.join(self.logdir, "requests.log"), encoding="utf-8") as source:
            return [json.loads(line) for line in source]


class MakersSiteTest(ServerCase):
    def setUp(self):
        self.chat = ChatService()
        self.address = self.start(
            lambda log: HttpServer(("127.0.0.1", 0), MakersSite("www.kovra.com", self.chat), log))

    def test_myip_answers_the_callers_address_in_brackets_as_the_whole_body(self):
        self.assertEqual(body_of(http_get(self.address, "/myip.php")), "[127.0.0.1]")

    def test_display_title_answers_a_title_a_hash_and_a_link(self):
        title, sep, link = body_of(http_get(self.address, "/display_title.php")).partition("#")
        self.assertTrue(title and sep)
        self.assertEqual(link, "http://www.kovra.com/index.php?orvandile=1")

    def test_program_page_is_a_whole_html_page_and_unknown_pages_are_not_200(self):
        page = body_of(http_get(self.address, "/index.php?orvandile=1"))
        self.assertIn("Orvandile", page)
        self.assertTrue(page.rstrip().lower().endswith("</html>"))
        self.assertTrue(http_get(self.address, "/nothing.php").startswith(b"HTTP/1.0 404 "))

    def test_log_keeps_path_query_and_user_agent_with_passwords_masked(self):
        http_get(self.address, "/kovramessager/kovramessager_user_in.php?nom=ann&password=s3cret&email=a@b.fr")
        http_get(self.address, "/kovramessager/kovramessager_user_in.php?update=ann&password=n3w&newpassword=s3cret")
        http_get(self.address, "/myip.php")
        logged = self.logged()
        self.assertEqual([r["path"] for r in logged],
                         ["/kovramessager/kovramessager_user_in.php"] * 2 + ["/myip.php"])
        self.assertEqual(logged[0]["query"], "nom=ann&password=***&email=a@b.fr")
        self.assertEqual(logged[1]["query"], "update=ann&password=***&newpassword=***")
        self.assertEqual(logged[2]["user_agent"], USER_AGENT)
        with open(os.path.join(self.logdir, "requests.log"), encoding="utf-8") as source:
            self.assertNotIn("s3cret", source.read())

    def test_requests_it_cannot_read_are_refused_and_logged_without_passwords(self):
        for line in ["POST /kovramessager/kovramessager_in.php?message=a&poster=1&password=s3cret HTTP/1.0",
                     "GET kovramessager_user_in.php?update=a&newpassword=s3cret&password=s3cret HTTP/1.0"]:
            with socket.create_connection(self.address, timeout=5) as conn:
                conn.sendall((line + "\r\nHost: www.kovra.com\r\n\r\n").encode())
                self.assertTrue(conn.recv(100).startswith(b"HTTP/1.0 400 "), line)
        logged = self.logged()
        self.assertEqual(len(logged), 2)
        self.assertTrue(logged[0]["bad_request"].startswith("POST /kovramessager/"))
        self.assertIn("password=***", logged[1]["bad_request"])
        with open(os.path.join(self.logdir, "requests.log"), encoding="utf-8") as source:
            self.assertNotIn("s3cret", source.read())


class ChatServiceTest(ServerCase):
    """The account requests go to the site, the rest to the chat server; one
    service holds both, as in the world."""

    def setUp(self):
        chat = ChatService()
        self.chat = self.start(lambda log: HttpServer(("127.0.0.1", 0), chat, log))
        self.account = self.start(
            lambda log: HttpServer(("127.0.0.1", 0), MakersSite("www.kovra.com", chat), log))

    def ask(self, address, script, query):
        return body_of(http_get(address, "/kovramessager/%s?%s" % (script, query)))

    def register(self, nick, password):
        return self.ask(self.account, "kovramessager_user_in.php",
                        "nom=%s&password=%s&email=%s@exemple.fr" % (nick, password, nick))

    @staticmethod
    def account_id(body):
        # The program reads the id from the seventh character of an "OK " body.
        assert body.startswith("OK "), body
        return int(re.match(r"\d+", body[6:]).group())

    def test_register_answers_ok_with_the_id_or_a_french_error(self):
        ann = self.account_id(self.register("ann", "pw1"))
        bob = self.account_id(self.register("bob", "pw2"))
        self.assertNotEqual(ann, bob)
        for nick, password in [("ann", "x"), ("ANN", "x"), ("", "x"), ("a%23b", "x"), ("carl", "")]:
            body = self.register(nick, password)
            self.assertTrue(body.startswith(" ERROR ") and len(body) > 7, (nick, body))

    def test_change_password_takes_the_new_one_first_and_checks_the_old_one(self):
        ann = self.account_id(self.register("ann", "old"))
        wrong = self.ask(self.account, "kovramessager_user_in.php",
                         "update=ann&password=new&newpassword=notold")
        self.assertTrue(wrong.startswith(" ERROR "))
        self.assertTrue(self.ask(self.account, "kovramessager_user_in.php",
                                 "update=nobody&password=new&newpassword=old").startswith(" ERROR "))
        changed = self.ask(self.account, "kovramessager_user_in.php",
                           "update=ann&password=new&newpassword=old")
        self.assertEqual(self.account_id(changed), ann)
        # Posts now need the new password.
        self.post(ann, "old", "refused")
        self.post(ann, "new", "accepted")
        _, records = parse_poll(self.ask(self.chat, "kovramessager_out.php", "depuis=0"))
        self.assertEqual([line for _, line in records], ["ann>accepted"])

    def post(self, poster, password, encoded_text):
        return self.ask(self.chat, "kovramessager_in.php",
                        "message=%s&poster=%d&password=%s" % (encoded_text, poster, password))

    def test_join_poll_post_presence_and_leave(self):
        ann = self.account_id(self.register("ann", "a"))
        bob = self.account_id(self.register("bob", "b"))
        self.assertEqual(self.ask(self.chat, "kovramessager_user_in.php",
                                  "connect=1&idc=%d" % ann), "L 0")
        self.ask(self.chat, "kovramessager_user_in.php", "connect=1&idc=%d" % bob)
        # The program's encoding: "+" for white space, %XX escapes, backslash-n line breaks.
        self.post(ann, "a", "bonjour+%C3%A0+tous")
        self.post(bob, "b", "ligne+1\\nligne+2%26%23%3Cbr%3E")
        self.post(bob, "wrong", "lost")

        nicks, records = parse_poll(self.ask(self.chat, "kovramessager_out.php", "depuis=0"))
        self.assertEqual(sorted(nicks), ["ann", "bob"])
        self.assertEqual(records, [(1, "ann>bonjour à tous"),
                                   (2, "bob>ligne 1\\nligne 2&♯< br>")])
        _, later = parse_poll(self.ask(self.chat, "kovramessager_out.php", "depuis=1"))
        self.assertEqual([mid for mid, _ in later], [2])
        # A later join gives no cursor: the program goes on from its own.
        self.assertEqual(self.ask(self.chat, "kovramessager_user_in.php",
                                  "connect=1&idc=%d" % ann), "OK")

        self.assertEqual(self.ask(self.chat, "pingmessager.php", "idc=%d" % ann), "OK")
        self.ask(self.chat, "kovramessager_user_in.php", "connect=2&idc=%d" % bob)
        nicks, _ = parse_poll(self.ask(self.chat, "kovramessager_out.php", "depuis=2"))
        self.assertEqual(nicks, ["ann"])

    def test_a_first_join_shows_the_last_messages_and_a_later_one_keeps_the_programs_cursor(self):
        ann = self.account_id(self.register("ann", "a"))
        bob = self.account_id(self.register("bob", "b"))
        for i in range(25):
            self.post(ann, "a", "m%d" % i)
        join = "connect=1&idc=%d"
        self.assertEqual(self.ask(self.chat, "kovramessager_user_in.php", join % bob), "L 5")
        self.ask(self.chat, "kovramessager_user_in.php", "connect=2&idc=%d" % bob)
        self.assertEqual(self.ask(self.chat, "kovramessager_user_in.php", join % bob), "OK")

    def test_poll_replies_fit_one_segment_and_the_cursor_brings_every_message(self):
        # The program reads a poll reply in two receive calls at most: over
        # the AOL adapter a reply of more than one TCP segment loses its tail.
        ann = self.account_id(self.register("ann", "a"))
        texts = ["message+%d+%s" % (i, "x" * 80) for i in range(40)] + ["y" * 1100, "fin"]
        for text in texts:
            self.post(ann, "a", text)
        seen, cursor = [], 0
        for _ in range(len(texts) + 1):
            reply = http_get(self.chat, "/kovramessager/kovramessager_out.php?depuis=%d" % cursor)
            self.assertLessEqual(len(reply), SEGMENT_OVER_THE_ADAPTER)
            _, records = parse_poll(body_of(reply))
            if not records:
                break
            seen += records
            cursor = records[-1][0]
        self.assertEqual([mid for mid, _ in seen], list(range(1, len(texts) + 1)))
        # A message too long for one segment still comes, alone.
        self.assertEqual(seen[-2][1], "ann>" + "y" * 1100)

    def test_poll_with_nobody_and_nothing_is_an_empty_nick_list_and_no_record(self):
        self.assertEqual(self.ask(self.chat, "kovramessager_out.php", "depuis=0"), "<br>\n")

    def test_presence_lapses_without_pings(self):
        clock = [1000.0]
        service = ChatService(clock=lambda: clock[0])
        chat = self.start(lambda log: HttpServer(("127.0.0.1", 0), service, log))
        http_get(chat, "/kovramessager/kovramessager_user_in.php?nom=ann&password=a&email=")
        http_get(chat, "/kovramessager/kovramessager_user_in.php?connect=1&idc=1")
        clock[0] += 60
        http_get(chat, "/kovramessager/pingmessager.php?idc=1")
        clock[0] += 60
        self.assertEqual(parse_poll(body_of(http_get(chat, "/kovramessager/kovramessager_out.php?depuis=0")))[0], ["ann"])
        clock[0] += 91
        self.assertEqual(parse_poll(body_of(http_get(chat, "/kovramessager/kovramessager_out.php?depuis=0")))[0], [])


class IspSiteTest(ServerCase):
    def setUp(self):
        self.address = self.start(lambda log: HttpServer(("127.0.0.1", 0), IspSite(2026), log))

    def quota_page(self, query):
        reply = http_get(self.address, QUOTA_PATH + "?" + query, host="www.numericable.fr")
        self.assertTrue(reply.startswith(b"HTTP"))
        return body_of(reply)

    def test_page_holds_a_row_per_day_with_running_totals_stable_per_modem(self):
        page = self.quota_page("login=abc&modem=0012345&detailmois=2")
        received = [int(v) for v in re.findall(r'<td class="recu">(\d+)</td>', page)]
        sent = [int(v) for v in re.findall(r'<td class="envoye">(\d+)</td>', page)]
        self.assertEqual(len(received), 28)
        self.assertEqual(len(sent), 28)
        self.assertEqual(received, sorted(received))
        self.assertEqual(sent, sorted(sent))
        self.assertLess(received[-1], 65536)
        self.assertEqual(page, self.quota_page("login=abc&modem=0012345&detailmois=2"))
        self.assertNotEqual(page, self.quota_page("login=abc&modem=0099999&detailmois=2"))
        self.assertTrue(page.rstrip().endswith("</html>"))

    def test_login_and_modem_are_shown_as_text_never_as_markup(self):
        page = self.quota_page("login=%3Ctd%20class%3D%22recu%22%3E9&modem=1%3C%2Ftd%3E&detailmois=1")
        self.assertEqual(len(re.findall(r'<td class="recu">', page)), 31)
        self.assertIn("&lt;td class=&quot;recu&quot;&gt;9", page)

    def test_unknown_month_or_missing_modem_gives_a_page_without_the_table(self):
        for query in ["login=a&modem=1&detailmois=13", "login=a&modem=1&detailmois=0",
                      "login=a&modem=&detailmois=3", "login=a&modem=1&detailmois=x"]:
            self.assertNotIn("<table", self.quota_page(query), query)


class TimeServerTest(ServerCase):
    def test_sends_four_bytes_of_seconds_since_1900_then_closes(self):
        address = self.start(lambda log: TimeServer(("127.0.0.1", 0), log))
        data = testsupport.exchange(address)
        self.assertEqual(len(data), 4)
        seconds = struct.unpack("!I", data)[0] - 2208988800
        self.assertLess(abs(seconds - time.time()), 5)
        self.assertEqual(self.logged()[0]["path"], "TIME")


if __name__ == "__main__":
    unittest.main()
