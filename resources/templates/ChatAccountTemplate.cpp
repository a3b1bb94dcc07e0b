#include "resources/ResourceIds.h"
#include "resources/templates/TemplateBuilder.h"
#include "resources/templates/Templates.h"

namespace templates {

DialogTemplate ChatAccount() {
  using K = ControlKind;
  DialogTemplate t;
  t.id = IDD_CHAT_ACCOUNT;
  t.caption = "Options du chat ";
  t.cx = 157;
  t.cy = 128;
  t.style = dlg::Standard | dlg::ClientEdge;
  t.controls = {
      Control(IDC_STATIC, K::Static, "Nick Name", 0, 9, 11, 36, 8),
      Control(IDC_ACCOUNT_NICK, K::Edit, "", kEdit, 78, 8, 72, 14),
      Control(IDC_STATIC, K::Static, "EMail", 0, 9, 26, 18, 8),
      Control(IDC_ACCOUNT_EMAIL, K::Edit, "", kEdit, 78, 24, 72, 14),
      Control(IDC_STATIC, K::Static, "Old Password", 0, 9, 49, 44, 8),
      Control(IDC_ACCOUNT_OLD_PASSWORD, K::Edit, "", kEdit | ctl::Password, 78, 45, 72, 14),
      Control(IDC_STATIC, K::Static, "New Password", 0, 9, 64, 48, 8),
      Control(IDC_ACCOUNT_NEW_PASSWORD, K::Edit, "", kEdit | ctl::Password, 78, 61, 72, 14),
      Control(IDC_STATIC, K::Static, "Conf Password", 0, 9, 80, 48, 8),
      Control(IDC_ACCOUNT_CONFIRMATION, K::Edit, "", kEdit | ctl::Password, 78, 77, 72, 14),
      Control(IDOK, K::DefPushButton, "OK", ctl::TabStop, 20, 107, 50, 14),
      Control(IDCANCEL, K::PushButton, "Annuler", ctl::TabStop, 86, 107, 50, 14),
  };
  return t;
}

}  // namespace templates
