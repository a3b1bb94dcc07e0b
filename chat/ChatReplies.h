#pragma once
// Reading the chat service's replies: the body after the headers, the join
// reply's cursor, the poll reply's nick names and messages, the account
// reply's outcome.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/HttpResponse.h"

// The join and account replies are looked at only within their first 1024 bytes.
inline constexpr std::size_t kChatReplyLimit = 1024;
inline constexpr std::size_t kNoReplyLimit = 0;

// The body: what follows the first CR LF CR LF of the reply, the reply read as
// text (up to its first zero byte). With a limit the search and the body end
// at that byte. None when the four bytes are not found: the body is empty.
std::optional<std::string_view> FindReplyBody(std::string_view reply, std::size_t limit);
std::optional<std::string_view> FindReplyBody(const HttpResponse& response, std::size_t limit);

// The new message cursor from a join reply body of "L" and a number within
// the next 8 characters; none when the cursor is to stay.
std::optional<int32_t> ParseJoinReply(std::string_view body);

struct ChatMessageRecord {
  int32_t id = 0;
  std::string line;  // sender, ">", text, CR LF; backslash-n made CR LF
};

struct ChatPollReply {
  std::vector<std::string> nickNames;  // in reply order
  std::vector<ChatMessageRecord> messages;
  // The id of the last record whose id field ended; none when no record got so far.
  std::optional<int32_t> cursor;
};

ChatPollReply ParsePollReply(std::string_view body);

struct ChatAccountReply {
  enum Outcome { kNone, kSuccess, kFailure };
  Outcome outcome = kNone;
  int32_t accountId = 0;  // on success
  std::string message;    // on failure, shown unchanged
};

// The body as found within the 1024-byte limit: "OK " and the id from the
// seventh character on, or " ERROR " and the message, or no outcome.
ChatAccountReply ParseAccountReply(std::string_view body);
