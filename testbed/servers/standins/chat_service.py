"""The chat service: accounts, presence and messages, kept while it runs.

Both the chat server and the account server answer from one ChatService,
so that a post is checked against the password given at registration.

Messages come posted in the program's encoded form (percent escapes, "+" for
white space, backslash-n for a line break). They are stored decoded but with
the backslash-n mark kept, which is what the poll reply carries: the program
turns that mark back into a line break when it shows the line. "#" and "<br"
would cut the reply's records, so they are replaced in texts: "#" by the
sharp sign, which the program's fonts draw, "<br" by "< br".

An account's first join gives a cursor a few messages back, so that a
newcomer sees what was said just before (a new room's welcome); a later join
gives none, and the program goes on from its own cursor without missing or
repeating a line."""

import re
import secrets
import threading
import time

from .http_server import Reply

PRESENCE_TIMEOUT = 90.0  # seconds without a join or presence request
POLL_BATCH = 50          # messages at most in one poll reply
JOIN_BACKLOG = 20        # messages before a first join that it shows
# The program reads a poll reply in at most two receive calls, so a reply
# spread over more TCP segments loses its tail. Kept within one segment over
# the AOL adapter (1500-byte MTU), headers included; the rest comes with the
# next polls, from the cursor.
POLL_BODY_LIMIT = 1200
NICK_PATTERN = re.compile(r"^[^#<>&\s]{1,30}$")
BREAK_MARK = re.compile(r"<br", re.IGNORECASE)


def integer(text, default=None):
    try:
        return int(text.strip())
    except (AttributeError, ValueError):
        return default


def record_text(text):
    return BREAK_MARK.sub("< br", text.replace("#", "♯"))


class ChatService:
    def __init__(self, clock=time.time):
        self.lock = threading.Lock()
        self.clock = clock
        self.accounts = {}   # id -> {"nick", "password", "email"}
        self.messages = []   # (id, poster id, "HH:MM", text, nick)
        self.present = {}    # id -> last time seen
        self.joined = set()  # ids that have joined the room since the service started

    def seed_welcome(self):
        """A house account and a first message, so that a new room is not empty.
        Its password is random: nobody posts under it from outside."""
        with self.lock:
            account = self.register_locked("Kovra", secrets.token_hex(16), "")
            self.post_as(account, "Bienvenue dans le salon d'Orvandile !")

    def answer(self, request):
        script = request.path[len("/kovramessager/"):]
        handlers = {
            "kovramessager_user_in.php": self.user_in,
            "kovramessager_out.php": self.poll,
            "pingmessager.php": self.presence,
            "kovramessager_in.php": self.post,
        }
        handler = handlers.get(script)
        if handler is None:
            return Reply("<html><body>Script inconnu</body></html>", 404)
        with self.lock:
            return Reply(handler(request.values))

    # kovramessager_user_in.php: join, leave, register, change password.
    def user_in(self, values):
        if "connect" in values:
            account = integer(values.get("idc"), -1)
            if values["connect"] == "1":
                if account in self.accounts:
                    self.present[account] = self.clock()
                if account in self.joined:
                    return "OK"
                self.joined.add(account)
                return "L %d" % max(0, self.last_message_id() - JOIN_BACKLOG)
            if values["connect"] == "2":
                self.present.pop(account, None)
                return "OK"
            return " ERROR Requête invalide"
        if "nom" in values:
            return self.register(values.get("nom", ""), values.get("password", ""),
                                 values.get("email", ""))
        if "update" in values:
            return self.change_password(values["update"], values.get("password", ""),
                                        values.get("newpassword", ""))
        return " ERROR Requête invalide"

    def register(self, nick, password, email):
        if not NICK_PATTERN.match(nick):
            return " ERROR Pseudo invalide : de 1 à 30 caractères, sans espace ni # < > &"
        if not password:
            return " ERROR Mot de passe vide"
        if any(a["nick"].lower() == nick.lower() for a in self.accounts.values()):
            return " ERROR Ce pseudo est déjà utilisé"
        return "OK id=%d" % self.register_locked(nick, password, email)

    def register_locked(self, nick, password, email):
        account = max(self.accounts, default=0) + 1
        self.accounts[account] = {"nick": nick, "password": password, "email": email}
        return account

    # The program sends the new password as "password" and the old one as
    # "newpassword"; "update" names the account by nick or by id.
    def change_password(self, who, new_password, old_password):
        account = self.find_account(who)
        if account is None:
            return " ERROR Compte inconnu"
        if self.accounts[account]["password"] != old_password:
            return " ERROR Ancien mot de passe incorrect"
        if not new_password:
            return " ERROR Mot de passe vide"
        self.accounts[account]["password"] = new_password
        return "OK id=%d" % account

    def find_account(self, who):
        for account, data in self.accounts.items():
            if data["nick"].lower() == who.lower():
                return account
        number = integer(who)
        return number if number in self.accounts else None

    def presence(self, values):
        account = integer(values.get("idc"), -1)
        if account in self.accounts:
            self.present[account] = self.clock()
        return "OK"

    def post(self, values):
        account = integer(values.get("poster"), -1)
        if account not in self.accounts:
            return " ERROR Compte inconnu"
        if self.accounts[account]["password"] != values.get("password", ""):
            return " ERROR Mot de passe incorrect"
        self.post_as(account, values.get("message", ""))
        self.present[account] = self.clock()
        return "OK"

    def post_as(self, account, text):
        stamp = time.strftime("%H:%M", time.localtime(self.clock()))
        self.messages.append((self.last_message_id() + 1, account, stamp, record_text(text),
                              self.accounts[account]["nick"]))

    def poll(self, values):
        since = integer(values.get("depuis"), 0)
        now = self.clock()
        for account, seen in list(self.present.items()):
            if now - seen > PRESENCE_TIMEOUT:
                del self.present[account]
        body = "".join(self.accounts[a]["nick"] + "#" for a in sorted(self.present)) + "<br>\n"
        size = len(body.encode("utf-8"))
        records = [m for m in self.messages if m[0] > since][-POLL_BATCH:]
        for count, (mid, poster, stamp, text, nick) in enumerate(records):
            line = "%d#%s#%d#%s#%s#<br>\n" % (poster, stamp, mid, text, nick)
            size += len(line.encode("utf-8"))
            # At least one record, so that the cursor always moves on.
            if count > 0 and size > POLL_BODY_LIMIT:
                break
            body += line
        return body

    def last_message_id(self):
        return self.messages[-1][0] if self.messages else 0
