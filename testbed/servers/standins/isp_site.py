"""The ISP's quota site: per modem number and month, the running totals of
received and sent megabytes for each day, as an HTML table that the shipped
quotas.dat cuts. The figures are generated from the modem number, so they
stay the same for the whole run and from run to run."""

import calendar
import html
import random
import time

from .http_server import Reply

QUOTA_PATH = "/NCabonnes/boite-a-outils/iconso/index.php"
FIGURES_PATH = "/NCabonnes/figures.txt"
DAY_NAMES = ["Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"]


def month_figures(modem, year, month):
    """[(day, received total, sent total)] for each day of the month."""
    rng = random.Random("%s/%04d-%02d" % (modem, year, month))
    days = calendar.monthrange(year, month)[1]
    received = sent = 0
    figures = []
    for day in range(1, days + 1):
        received += rng.randint(20, 400)
        sent += rng.randint(2, 60)
        figures.append((day, received, sent))
    return figures


def quota_page(modem, login, year, month, figures):
    rows = []
    for day, received, sent in figures:
        weekday = DAY_NAMES[calendar.weekday(year, month, day)]
        # The time-range cell keeps some distance between the day and the
        # volumes, which the tokens' search needs.
        rows.append(
            "<tr class=\"jour\">\n"
            "  <td class=\"date\">%s&nbsp;%02d/%02d/%04d</td>\n"
            "  <td class=\"plage\">de 00h00 à 23h59, toute la journée</td>\n"
            "  <td class=\"recu\">%d</td>\n"
            "  <td class=\"envoye\">%d</td>\n"
            "</tr>\n" % (weekday, day, month, year, received, sent))
    return ("<html><head><meta charset=\"utf-8\"><title>Ma consommation</title></head>\n"
            "<body>\n<h1>Consommation du modem %s</h1>\n<p>Abonné : %s</p>\n"
            "<table class=\"conso\">\n"
            "<tr><th>Jour</th><th>Plage</th><th>Reçu (Mo)</th><th>Envoyé (Mo)</th></tr>\n"
            "%s</table>\n<p>Totaux cumulés depuis le premier du mois.</p>\n</body></html>\n"
            % (html.escape(modem), html.escape(login), "".join(rows)))


def unknown_modem_page():
    return ("<html><head><meta charset=\"utf-8\"><title>Ma consommation</title></head>\n"
            "<body><p>Numéro de modem inconnu ou mois invalide.</p></body></html>\n")


class IspSite:
    def __init__(self, year=None):
        self.year = year or time.localtime().tm_year

    def answer(self, request):
        modem = request.values.get("modem", "")
        month = request.values.get("detailmois", "")
        valid = bool(modem) and month.isdigit() and 1 <= int(month) <= 12
        if request.path == QUOTA_PATH:
            if not valid:
                return Reply(unknown_modem_page())
            figures = month_figures(modem, self.year, int(month))
            return Reply(quota_page(modem, request.values.get("login", ""), self.year,
                                    int(month), figures))
        if request.path == FIGURES_PATH and valid:
            figures = month_figures(modem, self.year, int(month))
            text = "".join("%d %d %d\n" % row for row in figures)
            return Reply(text, content_type="text/plain; charset=utf-8")
        return Reply("<html><body>Page introuvable</body></html>", 404)
