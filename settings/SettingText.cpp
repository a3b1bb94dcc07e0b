#include "settings/SettingText.h"

#include "settings/Settings.h"

std::string LimitSettingText(const std::string& text) {
  if (text.size() <= kMaxSettingText) return text;
  std::size_t end = kMaxSettingText;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
