#include "resources/templates/Templates.h"

#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"

namespace templates {

DialogTemplate About() {
  using K = ControlKind;
  DialogTemplate t;
  t.id = IDD_ABOUT;
  t.caption = "Orvandile - A propos";
  t.cx = 235;
  t.cy = 126;
  t.controls = {
      Control(IDC_STATIC, K::Icon, "", 0, 11, 15, 20, 20, IDI_MAIN),
      Control(IDC_STATIC, K::Static, "Orvandile version 1.8.4 win9x - w2k - XP ", 0, 40, 16, 141, 8),
      Control(IDC_BUILD_TEXT, K::Static, "", 0, 39, 26, 98, 8),
      Control(IDC_MAKERS_ICON, K::Icon, "", 0, 186, 14, 20, 20, IDI_MAKERS),
      Control(IDC_STATIC, K::Static, "Conçu et programmé par l'équipe KOVRA.", 0, 21,
              52, 207, 8),
      Control(IDC_STATIC, K::Static,
              "Merci aux testeurs du forum Numericable pour leur patience et leurs rapports.", 0, 21, 67, 197, 20),
      Control(IDOK, K::DefPushButton, "OK", ctl::TabStop, 95, 105, 50, 14),
  };
  return t;
}

}  // namespace templates
