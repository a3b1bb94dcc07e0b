#include "chat/ChatReplies.h"

#include <algorithm>
#include <cctype>

#include "platform/text/ReadDecimal.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithBreak(std::string_view text, std::size_t at) {
  static constexpr std::string_view kBreak = "<br>";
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
  return std::min(text.size(), at + 5);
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
  std::size_t i = 0;
  std::size_t nameStart = 0;
  bool inNickList = true;
  for (; i < body.size() && inNickList; ++i) {
    if (body[i] == '#') {
      reply.nickNames.emplace_back(body.substr(nameStart, i - nameStart));
      nameStart = i + 1;
    } else if (StartsWithBreak(body, i)) {
      inNickList = false;
      i = SkipBreak(body, i) - 1;  // the loop's step lands past the skipped character
    }
  }
  if (inNickList) {
    return reply;  // no "<br>": names only
  }

  std::vector<std::string_view> fields;
  std::size_t fieldStart = i;
  while (i < body.size()) {
    if (body[i] == '#') {
      const std::string_view field = body.substr(fieldStart, i - fieldStart);
      if (fields.size() == kIdField) {
        reply.cursor = ReadDecimal(field);
      }
      fields.push_back(field);
      fieldStart = ++i;
    } else if (StartsWithBreak(body, i)) {
      // A record ended before its five fields shows nothing.
      if (fields.size() >= kRecordFields) {
        std::string line(fields[kSenderField]);
        line += '>';
        line += fields[kTextField];
        line += "\r\n";
        reply.messages.push_back(ChatMessageRecord{ReadDecimal(fields[kIdField]), WithCrLfBreaks(line)});
      }
      fields.clear();
      i = SkipBreak(body, i);
      fieldStart = i;
    } else {
      ++i;
    }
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
