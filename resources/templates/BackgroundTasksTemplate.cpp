#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"
#include "resources/templates/Templates.h"

namespace templates {

DialogTemplate BackgroundTasks() {
  using K = ControlKind;
  constexpr uint32_t ticksOnTop = ctl::AutoTicks | ctl::TicksTop | ctl::TabStop;
  DialogTemplate t;
  t.id = IDD_BACKGROUND_TASKS;
  t.caption = "Orvandile - Tâches d'arrière-plan anti-déconnexion";
  t.cx = 377;
  t.cy = 279;
  t.controls = {
      Control(IDC_STATIC, K::GroupBox, "        Pings séquentiels", 0, 7, 9, 361, 46),
      Control(IDC_TASKS_DO_PING, K::AutoCheckBox, "", ctl::TabStop, 15, 9, 8, 8),
      Control(IDC_TASKS_ADDRESS_LABEL, K::Static, "Adresse", 0, 13, 31, 26, 8),
      Control(IDC_TASKS_PING_HOST, K::Edit, "", kEdit, 43, 27, 113, 14),
      Control(IDC_TASKS_PING_PERIOD, K::Static, "30Min", ctl::Right, 155, 31, 30, 8),
      Control(IDC_TASKS_PING_SLIDER, K::Slider, "", ticksOnTop, 185, 27, 183, 22),
      Control(IDC_STATIC, K::GroupBox,
              "        Mise à l'heure automatique par connexions séquentielles à un serveur de temps", 0, 7, 63, 361,
              185),
      Control(IDC_TASKS_DO_HATOM, K::AutoCheckBox, "", ctl::TabStop, 16, 63, 9, 8),
      Control(IDC_STATIC, K::Static, "Sélectionnez un serveur dans\nla liste ci dessous", 0, 13, 81, 116, 17),
      Control(IDC_TASKS_HATOM_PERIOD, K::Static, "30Min", ctl::Right, 155, 82, 30, 8),
      Control(IDC_TASKS_HATOM_SLIDER, K::Slider, "", ticksOnTop, 185, 78, 183, 19),
      Control(IDC_TASKS_SERVER_LIST, K::ListView, "", ctl::SingleSelection | ctl::ShowSelectionAlways | ctl::Border | ctl::TabStop,
              13, 105, 349, 135),
      Control(IDOK, K::DefPushButton, "OK", ctl::TabStop, 125, 256, 50, 14),
      Control(IDCANCEL, K::PushButton, "Annuler", ctl::TabStop, 203, 256, 50, 14),
  };
  return t;
}

}  // namespace templates
