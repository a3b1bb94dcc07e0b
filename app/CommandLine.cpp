#include "app/CommandLine.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <ostream>

std::string ProgramUsage() {
  return R"(Usage : orvandile [--help] [--version]

Orvandile lance le client AOL, tape le mot de passe enregistré, cache AOL et
suit la session d'après les fenêtres d'AOL. Pendant une session par le câble,
il fait passer la route par défaut par l'adaptateur d'AOL et la rend au câble
à la fin. Il montre le trafic de la ligne, la garde active (pings, échanges
TIME qui mettent aussi l'horloge à l'heure) et compte le trafic de chaque jour
face au forfait.

Sans option, la fenêtre s'ouvre sur l'écran X ($DISPLAY) et se range dans la
zone de notification ; une seconde copie montre la fenêtre de la première.

  --help       ce texte
  --version    la version

Réglages : $ORVANDILE_REGISTRY, sinon $XDG_CONFIG_HOME/orvandile/registry.sqlite3
(par défaut ~/.config/orvandile/registry.sqlite3).

Droits : les routes, les pings et l'horloge passent par le programme d'aide
orvandile-helper, seul à porter les droits cap_net_admin, cap_net_raw et
cap_sys_time ; il manque un droit, Orvandile le dit au démarrage.

Journal : sur la sortie d'erreur, par canal (orvandile.routes, orvandile.ping,
orvandile.clock, orvandile.agent, orvandile.helper, orvandile.shell) ;
QT_LOGGING_RULES les choisit, par exemple "orvandile.*.info=true".

Codes de sortie : 0 fin normale ; 1 pas d'écran X ; 2 option refusée.
)";
}

std::string ProgramVersion() { return "orvandile " ORV_VERSION "\n"; }

std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& errors) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      out << ProgramUsage();
      return 0;
    }
    if (argument == "--version") {
      out << ProgramVersion();
      return 0;
    }
    if (argument.rfind("--", 0) == 0) {
      errors << "orvandile : option inconnue « " << argument << " » (--help pour l'aide)\n";
      return kRefusedOptionExit;
    }
  }
  return std::nullopt;
}

std::optional<std::string> MissingDisplayMessage() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0' && std::string(platform).rfind("xcb", 0) != 0) return std::nullopt;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return "orvandile : pas d'écran X (la variable DISPLAY est vide) ; lancez Orvandile depuis une session "
           "graphique.";
  }
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (answers) return std::nullopt;
  return std::string("orvandile : l'écran X « ") + display + " » ne répond pas ; lancez Orvandile depuis une "
         "session graphique.";
}
