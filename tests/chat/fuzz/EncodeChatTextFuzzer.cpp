// Any typed text: the encoded message and the encoded query values are at
// most three times as long and hold only characters safe in a query.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat/ChatText.h"

namespace {

bool QuerySafe(const std::string& text, bool chatText) {
  for (const char c : text) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    const bool chatMark = chatText && (c == '+' || c == '\\');
    if (!alnum && !chatMark && c != '%') {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const std::string message = EncodeChatText(typed);
  const std::string value = PercentEncodeQueryValue(typed);
  if (message.size() > 3 * size || value.size() > 3 * size || !QuerySafe(message, true) ||
      !QuerySafe(value, false)) {
    __builtin_trap();
  }
  return 0;
}
