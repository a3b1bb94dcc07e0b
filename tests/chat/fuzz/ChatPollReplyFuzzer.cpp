// A poll reply of any bytes, read whole.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chat/ChatReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const ChatPollReply parsed = ParsePollReply(FindReplyBody(reply, kNoReplyLimit).value_or(""));
  for (const ChatMessageRecord& message : parsed.messages) {
    if (message.line.size() < 3 || !message.line.ends_with("\r\n")) {
      __builtin_trap();
    }
  }
  if (!parsed.messages.empty() && !parsed.cursor) {
    __builtin_trap();  // a shown record always moved the cursor
  }
  return 0;
}
