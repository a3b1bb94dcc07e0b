#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"
#include "resources/templates/Templates.h"

namespace templates {

DialogTemplate AolStrings() {
  using K = ControlKind;
  DialogTemplate t;
  t.id = IDD_AOL_STRINGS;
  t.caption = "Orvandile - Personnaliser";
  t.cx = 238;
  t.cy = 331;
  const struct {
    int edit;
    const char* label;
    int labelWidth;
  } rows[] = {
      {IDC_AOL_ADAPTER_NAME, "Nom du driver ou de l'adapteur", 98},
      {IDC_AOL_DIALER_HOST, "Hôte d'appel téléphonique AOL", 100},
      {IDC_AOL_FRAME_NAME, "Nom de la classe de fenêtre principale du naviguateur AOL", 186},
      {IDC_AOL_CONNECTION_STRING, "Message de tentative de connexion du naviguateur AOL", 179},
      {IDC_AOL_CONNECTIONED_STRING, "Message de connexion du naviguateurr AOL", 142},
      {IDC_AOL_DECONNECTION_STRING, "Message de déconnexion de l'explorateur AOL", 148},
      {IDC_AOL_CONNECTION_ERROR_STRING, "Message d'erreur de connexion du navigateur AOL", 161},
      {IDC_AOL_EXE_NAME, "Nom du programme du naviguateur AOL", 128},
      // A Windows AOL (a Windows folder, or a .exe) runs under Wine.
      {IDC_AOL_WINE_PROGRAM, "Programme Wine qui lance un AOL pour Windows", 160},
      {IDC_AOL_WINE_PREFIX, "Préfixe Wine où AOL est installé (WINEPREFIX)", 160},
  };
  int y = 9;
  for (const auto& row : rows) {
    t.controls.push_back(Control(IDC_STATIC, K::Static, row.label, 0, 7, y, row.labelWidth, 8));
    t.controls.push_back(Control(row.edit, K::Edit, "", kEdit, 7, y + 11, 224, 14));
    y += 30;
  }
  t.controls.push_back(Control(IDOK, K::DefPushButton, "OK", ctl::TabStop, 61, y + 1, 50, 14));
  t.controls.push_back(Control(IDCANCEL, K::PushButton, "Annuler", ctl::TabStop, 127, y + 1, 50, 14));
  return t;
}

}  // namespace templates
