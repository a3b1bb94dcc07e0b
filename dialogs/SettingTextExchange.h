#pragma once
// Data exchange of a text that becomes a setting: what is read back is cut
// to what the store keeps, never inside a UTF-8 character.

#include <string>

#include "platform/ui/DataExchange.h"

void DDX_SettingText(CDataExchange* dx, int id, std::string& value);
