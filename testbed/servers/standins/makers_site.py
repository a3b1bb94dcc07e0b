"""The makers' web site: public address, banner title, the program's page,
and the chat account scripts (the account server is this host)."""

from .http_server import Reply

TITLE = "Bienvenue sur le réseau d'essai d'Orvandile"
DOWNLOAD_PATH = "/telechargement.bin"
DOWNLOAD_MAX_KIB = 16384


class MakersSite:
    def __init__(self, host_name, chat):
        self.host_name = host_name
        self.chat = chat

    def answer(self, request):
        if request.path == "/myip.php":
            return Reply("[%s]" % request.client)
        if request.path == "/display_title.php":
            return Reply("%s#http://%s/index.php?orvandile=1" % (TITLE, self.host_name))
        if request.path in ("/", "/index.php"):
            return Reply(self.page(request.values.get("orvandile") == "1"))
        if request.path == DOWNLOAD_PATH:
            # A file of ko KiB for the demo's download through the tunnel.
            text = request.values.get("ko", "256")
            kib = min(max(int(text), 0), DOWNLOAD_MAX_KIB) if text.isdigit() else 256
            return Reply(b"\x5a" * (kib * 1024), content_type="application/octet-stream")
        if request.path.startswith("/kovramessager/"):
            return self.chat.answer(request)
        return Reply("<html><body>Page introuvable</body></html>", 404)

    @staticmethod
    def page(from_program):
        greeting = "Merci d'utiliser Orvandile." if from_program else "Le site de Kovra."
        return ("<html><head><meta charset=\"utf-8\"><title>Orvandile</title></head>\n"
                "<body><h1>Orvandile</h1><p>%s</p>\n"
                "<p>Aide, nouvelles versions et salon de discussion.</p></body></html>\n" % greeting)
