#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"
#include "resources/templates/Templates.h"

namespace templates {

DialogTemplate Main() {
  using K = ControlKind;
  constexpr uint32_t button = ctl::TabStop;
  DialogTemplate t;
  t.id = IDD_MAIN;
  t.caption = "Orvandile 1.8.4 win9x/win2k/winxp AOL 5.0/6.0 /7.0";
  t.cx = 249;
  t.cy = 217;
  t.style = dlg::Caption | dlg::SystemMenu | dlg::MinimizeBox | dlg::ModalFrame | dlg::AppWindow;
  t.controls = {
      Control(1011, K::DefPushButton, "OK", button, 192, 7, 50, 13),
      Control(1010, K::PushButton, "Quitter", button, 192, 22, 50, 13),
      Control(1039, K::PushButton, "Options", button, 192, 37, 50, 13),
      Control(1021, K::PushButton, "Quotas", button, 192, 52, 50, 13),
      Control(1005, K::PushButton, "Afficher AOL", button, 192, 67, 50, 13),
      Control(1032, K::PushButton, "Kill AOL", button, 192, 82, 50, 13),
      Control(1022, K::PushButton, "Reset", button, 192, 97, 50, 13),
      Control(1056, K::PushButton, "Chat KOVRA", button, 192, 112, 50, 13),
      Control(1054, K::PushButton, "Site KOVRA", button, 192, 127, 50, 13),
      Control(1053, K::PushButton, "A propos", button, 192, 142, 50, 13),
      Control(1057, K::PushButton, "Aide", button, 192, 157, 50, 13),
      Control(1050, K::AutoCheckBox, "", ctl::TabStop, 192, 182, 10, 10),
      Control(IDC_STATIC, K::Static, "", ctl::Sunken, 7, 7, 176, 109),
      Control(IDC_STATIC, K::Static, "IP serveur", 0, 14, 13, 40, 8),
      Control(IDC_STATIC, K::Static, "IP client", 0, 14, 31, 40, 8),
      Control(IDC_STATIC, K::Static, "Compteur", 0, 14, 49, 40, 8),
      Control(IDC_STATIC, K::Static, "Pertes", 0, 14, 67, 40, 8),
      Control(IDC_STATIC, K::Static, "Débit", 0, 14, 85, 40, 8),
      Control(1048, K::Static, "", ctl::Border, 60, 26, 122, 19),
      Control(1049, K::Static, "", ctl::Border, 60, 8, 122, 19),
      Control(1043, K::Static, "", ctl::Border, 60, 44, 122, 19),
      Control(1044, K::Static, "", ctl::Border, 150, 62, 32, 19),
      Control(1045, K::Static, "", ctl::Border, 60, 62, 90, 19),
      Control(1040, K::Static, "", ctl::Border, 60, 80, 122, 19),
      Control(1055, K::Static, "", ctl::Notify, 9, 97, 173, 18),
      Control(IDC_STATIC, K::Static, "Réception /100", 0, 23, 118, 51, 8),
      Control(IDC_STATIC, K::Static, "Emission /20", 0, 116, 118, 42, 8),
      Control(1041, K::BlackRect, "", ctl::Sunken, 7, 126, 85, 72),
      Control(1042, K::BlackRect, "", ctl::Sunken, 97, 126, 85, 72),
      Control(IDC_STATIC, K::Static, "Orvandile 1.8.4 - la session AOL par le câble, sans y penser",
              ctl::Centre | ctl::Sunken, 7, 201, 235, 12),
      Control(IDC_STATIC, K::Static, "Toujours\nvisible", 0, 209, 180, 33, 16),
      Control(IDC_STATIC, K::Bitmap, "", 0, 9, 8, 51, 91, IDB_LOGO),
  };
  return t;
}

}  // namespace templates
