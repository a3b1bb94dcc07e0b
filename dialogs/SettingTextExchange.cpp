#include "dialogs/SettingTextExchange.h"

#include "settings/SettingText.h"

void DDX_SettingText(CDataExchange* dx, int id, std::string& value) {
  DDX_Text(dx, id, value);
  if (dx->SaveAndValidate()) value = LimitSettingText(value);
}
