// A join reply of any bytes: body within 1024 bytes, then the cursor.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chat/ChatReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (const auto body = FindReplyBody(reply, kChatReplyLimit)) {
    if (const auto cursor = ParseJoinReply(*body); cursor && (*cursor < 0 || *cursor > 99999999)) {
      __builtin_trap();  // at most eight digits, no sign
    }
  }
  return 0;
}
