// An account reply of any bytes: body within 1024 bytes, then the outcome.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chat/ChatReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (const auto body = FindReplyBody(reply, kChatReplyLimit)) {
    const ChatAccountReply parsed = ParseAccountReply(*body);
    if (parsed.message.size() > kChatReplyLimit) {
      __builtin_trap();
    }
  }
  return 0;
}
