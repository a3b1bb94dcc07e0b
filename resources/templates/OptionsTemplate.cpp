#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"
#include "resources/templates/Templates.h"

namespace templates {

DialogTemplate Options() {
  using K = ControlKind;
  constexpr uint32_t box = ctl::TabStop;
  constexpr uint32_t button = ctl::TabStop | ctl::MultiLine;
  DialogTemplate t;
  t.id = IDD_OPTIONS;
  t.caption = "Orvandile - Options";
  t.cx = 286;
  t.cy = 301;
  t.controls = {
      Control(IDC_STATIC, K::GroupBox, "Informations personnelles de connexion", 0, 7, 7, 271, 68),
      Control(IDC_STATIC, K::Static, "Identifiant", 0, 28, 22, 32, 8),
      Control(IDC_OPT_LOGIN, K::Edit, "", kEdit, 63, 19, 62, 14),
      Control(IDC_STATIC, K::Static, "Indispensable pour l'obtention des quotas", ctl::Disabled, 140, 25, 131, 8),
      Control(IDC_STATIC, K::Static, "Pour la connection automatique à Aol", ctl::Centre | ctl::Disabled, 140, 17, 119,
              8),
      Control(IDC_STATIC, K::Static, "Mot de passe", 0, 16, 40, 44, 8),
      Control(IDC_OPT_PASSWORD, K::Edit, "", kEdit | ctl::Password, 63, 37, 62, 14),
      Control(IDC_OPT_SAVE_PASSWORD, K::AutoCheckBox, "Sauvegarde du mot de passe", box, 138, 39, 109, 10),
      Control(IDC_STATIC, K::Static, "# de modem", 0, 20, 57, 40, 8),
      Control(IDC_OPT_MODEM_NUMBER, K::Edit, "", kEdit, 63, 55, 62, 14),
      Control(IDC_STATIC, K::Static, "Indispensable pour l'obtention des quotas", ctl::Disabled, 140, 57, 131, 8),
      Control(IDC_STATIC, K::GroupBox, "Options et paramètres complémentaires", 0, 7, 80, 272, 191),
      Control(IDC_OPT_ROUTE_LOCAL, K::AutoCheckBox, "Routage les adresses locale quand on est connecté", box, 17, 90, 180, 10),
      Control(IDC_OPT_FORCE_ROUTE_DIALER, K::AutoCheckBox, "AOL 7.0", box, 17, 100, 75, 10),
      Control(IDC_OPT_HIDE_AOL, K::AutoCheckBox, "Cacher Aol au démarrage", box, 17, 112, 96, 10),
      Control(IDC_OPT_HIDE, K::AutoCheckBox, "Réduire en icone Orvandile au démarrage", box, 17, 124, 151, 10),
      Control(IDC_OPT_AUTO_START, K::AutoCheckBox, "Démarrage automatique d'Aol", box, 17, 136, 114, 10),
      Control(IDC_OPT_RTC, K::AutoCheckBox, "Mode RTC", box, 17, 148, 51, 10),
      Control(IDC_STATIC, K::Static, "Pour les non cablés seulement", ctl::Disabled, 72, 148, 97, 8),
      Control(IDC_OPT_HALTWICK, K::AutoCheckBox, "Autoriser la fermeture de Windows grace à Haltwick", box, 17, 160, 176, 10),
      Control(IDC_OPT_LAUNCH_AT_LOGIN, K::AutoCheckBox, "Lancer Orvandile à l'ouverture de la session", box, 17, 172,
              170, 10),
      // Where the passwords are kept: the dialog says the keyring instead where one keeps them.
      Control(IDC_OPT_PASSWORDS_PLACE, K::Static,
              "Aucun trousseau : mots de passe gardés dans les réglages",
              ctl::Disabled, 17, 184, 255, 8),
      // Every local user reads a program's command line: the risk is said beside the choice.
      Control(IDC_OPT_PASSWORD_ON_COMMAND_LINE, K::AutoCheckBox, "Mot de passe sur la ligne de commande d'AOL (-p)",
              box, 17, 196, 190, 10),
      Control(IDC_STATIC, K::Static, "Lisible par tout utilisateur du PC : à éviter, il est sinon tapé dans AOL",
              ctl::Disabled, 29, 207, 240, 8),
      Control(IDC_STATIC, K::EtchedVertical, "", 0, 199, 94, 2, 55),
      Control(IDC_OPT_AOL_STRINGS, K::PushButton, "Personnaliser", button, 215, 99, 49, 14),
      Control(IDC_OPT_BACKGROUND_TASKS, K::PushButton, "Arrière plan", button, 215, 118, 50, 15),
      Control(IDC_OPT_CHAT_ACCOUNT, K::PushButton, "KOVRA CHAT", button, 215, 138, 50, 15),
      Control(IDC_STATIC, K::Static, "Carte réseau branchée au modem-câble", 0, 13, 219, 127, 8),
      Control(IDC_OPT_CARD, K::DropDownList, "", ctl::VScroll | ctl::TabStop, 14, 228, 258, 162),
      Control(IDC_STATIC, K::Static, "Emplacement du programme Aol sur le système", 0, 14, 243, 148, 8),
      Control(IDC_OPT_AOL_PATH, K::Edit, "", kEdit, 14, 252, 231, 13),
      Control(IDC_OPT_BROWSE, K::PushButton, "...", ctl::TabStop, 245, 252, 26, 14),
      Control(IDOK, K::DefPushButton, "OK", ctl::TabStop, 85, 277, 50, 17),
      Control(IDCANCEL, K::PushButton, "Annuler", ctl::TabStop, 151, 277, 50, 17),
  };
  return t;
}

}  // namespace templates
