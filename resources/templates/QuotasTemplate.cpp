#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"
#include "resources/templates/Templates.h"

namespace templates {

DialogTemplate Quotas() {
  using K = ControlKind;
  constexpr uint32_t box = ctl::TabStop | ctl::Group;
  DialogTemplate t;
  t.id = IDD_QUOTAS;
  t.caption = "";  // set at every drawing
  t.cx = 406;
  t.cy = 273;
  t.controls = {
      Control(IDOK, K::DefPushButton, "OK", ctl::TabStop, 344, 246, 50, 14),
      Control(IDC_QUOTA_RESET, K::PushButton, "Ré-initialiser", ctl::TabStop, 344, 226, 50, 14),
      Control(IDC_QUOTA_CHART, K::Static, "", ctl::Sunken, 7, 7, 392, 202),
      Control(IDC_STATIC, K::GroupBox, "Légende des couleurs", 0, 7, 215, 109, 51),
      Control(IDC_STATIC, K::Bitmap, "", 0, 18, 230, 21, 1, IDB_LEGEND_RED),
      Control(IDC_STATIC, K::Bitmap, "", 0, 18, 239, 21, 1, IDB_LEGEND_BLUE),
      Control(IDC_STATIC, K::Bitmap, "", 0, 18, 248, 21, 1, IDB_LEGEND_GREEN),
      Control(IDC_STATIC, K::Bitmap, "", 0, 18, 257, 21, 1, IDB_LEGEND_MAGENTA),
      Control(IDC_STATIC, K::Static, "Limite du forfait", 0, 48, 226, 48, 8),
      Control(IDC_STATIC, K::Static, "Total consommé", 0, 48, 235, 53, 8),
      Control(IDC_STATIC, K::Static, "Données entrantes", 0, 48, 244, 61, 8),
      Control(IDC_STATIC, K::Static, "Données sortantes", 0, 48, 253, 60, 8),
      Control(IDC_STATIC, K::GroupBox, "Affichage des courbes", 0, 121, 215, 110, 51),
      Control(IDC_STATIC, K::Static, "Mois", 0, 265, 252, 16, 8),
      Control(IDC_QUOTA_MONTH, K::Edit, "", kEdit, 287, 246, 37, 14),
      Control(IDC_QUOTA_MONTH_SPIN, K::UpDown, "Spin1", ctl::AutoBuddy | ctl::SetBuddyInt | ctl::ArrowKeys, 324, 246, 12, 14),
      Control(IDC_STATIC, K::Static, "Forfait [Mo]", 0, 245, 231, 36, 8),
      Control(IDC_QUOTA_PLAN, K::Edit, "", kEdit, 287, 226, 49, 14),
      Control(IDC_QUOTA_ISP, K::AutoCheckBox, "Quotas de Numéricable", box, 133, 231, 90, 10),
      Control(IDC_QUOTA_OWN, K::AutoCheckBox, "Quotas de Orvandile", box, 133, 248, 85, 10),
  };
  return t;
}

}  // namespace templates
