#pragma once
// Texts kept in settings are at most kMaxSettingText bytes.

#include <string>

// Cuts text to at most kMaxSettingText bytes, never inside a UTF-8 character.
std::string LimitSettingText(const std::string& text);
