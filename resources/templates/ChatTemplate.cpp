#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"
#include "resources/templates/Templates.h"

namespace templates {

DialogTemplate Chat() {
  using K = ControlKind;
  DialogTemplate t;
  t.id = IDD_CHAT;
  t.caption = "Chat ...";
  t.cx = 349;
  t.cy = 255;
  t.style = dlg::Caption | dlg::SystemMenu | dlg::MinimizeBox | dlg::ClientEdge;
  t.controls = {
      Control(IDC_CHAT_CONVERSATION, K::Edit, "", ctl::MultiLine | ctl::ReadOnly | ctl::VScroll | ctl::Border | ctl::AutoVScroll, 7, 7,
              243, 172),
      Control(IDC_CHAT_INPUT, K::Edit, "", ctl::MultiLine | ctl::WantReturn | ctl::Border | ctl::TabStop | ctl::AutoVScroll, 7,
              182, 243, 44),
      Control(IDC_CHAT_NICKS, K::ListBox, "", ctl::VScroll | ctl::Border | ctl::Notify | ctl::TabStop, 254, 7, 88, 241),
      Control(IDC_CHAT_SEND, K::PushButton, "&SEND", ctl::TabStop, 135, 234, 50, 14),
      Control(IDC_CHAT_QUIT, K::PushButton, "QUIT", ctl::TabStop, 46, 234, 50, 14),
  };
  return t;
}

}  // namespace templates
