#include "privileged/PowerNotices.h"

namespace {

constexpr const char* kReinstall = "    sudo apt install --reinstall orvandile";

}  // namespace

std::string MissingPowersNotice(const ProgramPowers& p) {
  if (p.routes && p.pings && p.clock) return {};
  std::string lost;
  if (!p.routes) {
    lost += "* changer les routes : pendant une session AOL par le câble, la route par défaut ne passera pas par "
            "AOL (cap_net_admin) ;\n";
  }
  if (!p.pings) lost += "* envoyer les pings qui gardent la ligne active (cap_net_raw) ;\n";
  if (!p.clock) lost += "* mettre l'horloge à l'heure du serveur de temps (cap_sys_time) ;\n";
  lost.replace(lost.size() - 3, 3, ".\n");
  if (!p.helperStarted && p.outsideGroup) {
    const HelperGroupShortfall& g = *p.outsideGroup;
    // No break between the guillemets and the name, as French sets them.
    const std::string group = "«\u00A0" + g.group + "\u00A0»";
    const std::string user = "«\u00A0" + g.user + "\u00A0»";
    if (g.memberOnRecord) {
      return "Le programme d'aide d'Orvandile est réservé aux membres du groupe " + group + ". L'utilisateur " +
             user + " en fait partie, mais cette session a été ouverte avant qu'il y entre. Jusqu'à la prochaine "
             "session, Orvandile ne peut pas :\n\n" + lost +
             "\nLe reste du programme marche. Pour réparer, fermez la session et ouvrez-en une nouvelle.";
    }
    return "Le programme d'aide d'Orvandile est réservé aux membres du groupe " + group + ", dont l'utilisateur " +
           user + " ne fait pas partie. Sans lui, Orvandile ne peut pas :\n\n" + lost +
           "\nLe reste du programme marche. Pour réparer, un administrateur ajoute l'utilisateur au groupe :\n"
           "    sudo adduser " + g.user + " " + g.group +
           "\npuis fermez la session et ouvrez-en une nouvelle : le groupe ne compte qu'à partir de là.";
  }
  if (!p.helperStarted) {
    return "Le programme d'aide d'Orvandile n'a pas pu démarrer (" + p.helperFailure +
           "). Sans lui, Orvandile ne peut pas :\n\n" + lost +
           "\nLe reste du programme marche. Pour réparer, réinstallez le paquet :\n" + kReinstall;
  }
  return "Le programme d'aide d'Orvandile n'a pas les droits qu'il lui faut pour :\n\n" + lost +
         "\nLe reste du programme marche. Pour les lui donner :\n    sudo setcap "
         "cap_net_admin,cap_net_raw,cap_sys_time+ep " +
         p.helperPath + "\nou réinstallez le paquet :\n" + kReinstall;
}

std::string AgentNotLoadedNotice(const std::string& why) {
  return "Le module MIB-II d'Orvandile n'a pas pu être chargé :\n\n    " + why +
         "\n\nSans lui, les cartes réseau, les compteurs, les adresses et les routes de la session ne marchent "
         "pas. Pour réparer, réinstallez le paquet :\n" +
         kReinstall;
}

std::string ShellOpenFailedNotice(const std::string& target, int exitCode) {
  if (exitCode < 0) {
    return "Orvandile n'a pas pu ouvrir « " + target +
           " » : le programme xdg-open est introuvable. Installez le paquet xdg-utils.";
  }
  return "Orvandile n'a pas pu ouvrir « " + target + " » : xdg-open a échoué (code de sortie " +
         std::to_string(exitCode) + ").";
}
