#include "chat/ChatReplies.h"

#include <algorithm>
#include <cctype>

#include "platform/text/ReadDecimal.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Records end with "<br>" (letters in either case) and one character more.
constexpr std::string_view kBreak = "<br>";

bool StartsWithBreak(std::string_view text, std::size_t at) {
  if (text.size() - at < kBreak.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kBreak.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != kBreak[i]) {
      return false;
    }
  }
  return true;
}

// Past a "<br>" and the one character after it.
std::size_t SkipBreak(std::string_view text, std::size_t at) {
  return std::min(text.size(), at + kBreak.size() + 1);
}

std::string WithCrLfBreaks(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      line += "\r\n";
      ++i;
    } else {
      line.push_back(text[i]);
    }
  }
  return line;
}

constexpr int kRecordFields = 5;
constexpr int kIdField = 2;
constexpr int kTextField = 3;
constexpr int kSenderField = 4;

// The nick names, each ended by '#', up to the first "<br>". Where the records
// start (past the "<br>" and the character after it); none without a "<br>".
std::optional<std::size_t> ParseNickList(std::string_view body, std::vector<std::string>& nickNames) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '#') {
      nickNames.emplace_back(body.substr(nameStart, i - nameStart));
      nameStart = i + 1;
    } else if (StartsWithBreak(body, i)) {
      return SkipBreak(body, i);
    }
  }
  return std::nullopt;
}

// A record of five fields or more becomes a message; a shorter one shows nothing.
void AddMessage(const std::vector<std::string_view>& fields, std::vector<ChatMessageRecord>& messages) {
  if (fields.size() < kRecordFields) {
    return;
  }
  std::string line(fields[kSenderField]);
  line += '>';
  line += fields[kTextField];
  line += "\r\n";
  messages.push_back(ChatMessageRecord{ReadDecimal(fields[kIdField]), WithCrLfBreaks(line)});
}

// The records: fields ended by '#', each record ended by "<br>" and the
// character after it. The cursor follows every id field that ends.
void ParseRecords(std::string_view records, ChatPollReply& reply) {
  std::vector<std::string_view> fields;
  std::size_t fieldStart = 0;
  std::size_t i = 0;
  while (i < records.size()) {
    if (records[i] == '#') {
      const std::string_view field = records.substr(fieldStart, i - fieldStart);
      if (fields.size() == kIdField) {
        reply.cursor = ReadDecimal(field);
      }
      fields.push_back(field);
      fieldStart = ++i;
    } else if (StartsWithBreak(records, i)) {
      AddMessage(fields, reply.messages);
      fields.clear();
      i = SkipBreak(records, i);
      fieldStart = i;
    } else {
      ++i;
    }
  }
}

}  // namespace

std::optional<std::string_view> FindReplyBody(std::string_view reply, std::size_t limit) {
  reply = reply.substr(0, reply.find('\0'));
  if (limit != kNoReplyLimit) {
    reply = reply.substr(0, limit);
  }
  const std::size_t blank = reply.find("\r\n\r\n");
  if (blank == std::string_view::npos) {
    return std::nullopt;
  }
  return reply.substr(blank + 4);
}

std::optional<std::string_view> FindReplyBody(const HttpResponse& response, std::size_t limit) {
  if (response.data == nullptr || response.length <= 0) {
    return std::nullopt;
  }
  return FindReplyBody(std::string_view(response.data, static_cast<std::size_t>(response.length)),
                       limit);
}

std::optional<int32_t> ParseJoinReply(std::string_view body) {
  if (body.empty() || body.front() != 'L') {
    return std::nullopt;
  }
  // Each of the next 8 characters that is not a digit counts as a space.
  std::string digits(body.substr(1, 8));
  std::replace_if(digits.begin(), digits.end(), [](char c) { return !IsDigit(c); }, ' ');
  return ReadDecimal(digits);
}

ChatPollReply ParsePollReply(std::string_view body) {
  ChatPollReply reply;
  const std::optional<std::size_t> recordsStart = ParseNickList(body, reply.nickNames);
  if (recordsStart) {
    ParseRecords(body.substr(*recordsStart), reply);
  }
  return reply;
}

ChatAccountReply ParseAccountReply(std::string_view body) {
  ChatAccountReply reply;
  if (body.substr(0, 3) == "OK ") {
    reply.outcome = ChatAccountReply::kSuccess;
    reply.accountId = body.size() > 6 ? ReadDecimal(body.substr(6)) : 0;
  } else if (body.substr(0, 7) == " ERROR ") {
    reply.outcome = ChatAccountReply::kFailure;
    reply.message = std::string(body.substr(7));
  }
  return reply;
}
