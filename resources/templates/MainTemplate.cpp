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
      Control(IDC_HIDE, K::DefPushButton, "OK", button, 192, 7, 50, 13),
      Control(IDC_QUIT, K::PushButton, "Quitter", button, 192, 22, 50, 13),
      Control(IDC_OPTIONS, K::PushButton, "Options", button, 192, 37, 50, 13),
      Control(IDC_QUOTAS, K::PushButton, "Quotas", button, 192, 52, 50, 13),
      Control(IDC_SHOW_AOL, K::PushButton, "Afficher AOL", button, 192, 67, 50, 13),
      Control(IDC_KILL_AOL, K::PushButton, "Kill AOL", button, 192, 82, 50, 13),
      Control(IDC_RESET, K::PushButton, "Reset", button, 192, 97, 50, 13),
      Control(IDC_CHAT, K::PushButton, "Chat KOVRA", button, 192, 112, 50, 13),
      Control(IDC_SITE, K::PushButton, "Site KOVRA", button, 192, 127, 50, 13),
      Control(IDC_ABOUT, K::PushButton, "A propos", button, 192, 142, 50, 13),
      Control(IDC_HELP, K::PushButton, "Aide", button, 192, 157, 50, 13),
      Control(IDC_ALWAYS_ON_TOP, K::AutoCheckBox, "", ctl::TabStop, 192, 182, 10, 10),
      Control(IDC_STATIC, K::Static, "", ctl::Sunken, 7, 7, 176, 109),
      Control(IDC_STATIC, K::Static, "IP serveur", 0, 14, 13, 40, 8),
      Control(IDC_STATIC, K::Static, "IP client", 0, 14, 31, 40, 8),
      Control(IDC_STATIC, K::Static, "Compteur", 0, 14, 49, 40, 8),
      Control(IDC_STATIC, K::Static, "Pertes", 0, 14, 67, 40, 8),
      Control(IDC_STATIC, K::Static, "Débit", 0, 14, 85, 40, 8),
      Control(IDC_LOWER_ADDRESS_FRAME, K::Static, "", ctl::Border, 60, 26, 122, 19),
      Control(IDC_UPPER_ADDRESS_FRAME, K::Static, "", ctl::Border, 60, 8, 122, 19),
      Control(IDC_COUNTER_FRAME, K::Static, "", ctl::Border, 60, 44, 122, 19),
      Control(IDC_LOSS_PERCENT_FRAME, K::Static, "", ctl::Border, 150, 62, 32, 19),
      Control(IDC_LOSS_FRAME, K::Static, "", ctl::Border, 60, 62, 90, 19),
      Control(IDC_THROUGHPUT_FRAME, K::Static, "", ctl::Border, 60, 80, 122, 19),
      Control(IDC_BANNER_FRAME, K::Static, "", ctl::Notify, 9, 97, 173, 18),
      Control(IDC_STATIC, K::Static, "Réception /100", 0, 23, 118, 51, 8),
      Control(IDC_STATIC, K::Static, "Emission /20", 0, 116, 118, 42, 8),
      Control(IDC_RECEPTION_FRAME, K::BlackRect, "", ctl::Sunken, 7, 126, 85, 72),
      Control(IDC_EMISSION_FRAME, K::BlackRect, "", ctl::Sunken, 97, 126, 85, 72),
      Control(IDC_STATIC, K::Static, "Orvandile 1.8.4 - la session AOL par le câble, sans y penser",
              ctl::Centre | ctl::Sunken, 7, 201, 235, 12),
      Control(IDC_STATIC, K::Static, "Toujours\nvisible", 0, 209, 180, 33, 16),
      Control(IDC_STATIC, K::Bitmap, "", 0, 9, 8, 51, 91, IDB_LOGO),
  };
  return t;
}

}  // namespace templates
