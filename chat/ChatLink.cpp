#include "chat/ChatLink.h"

#include "chat/ChatUrls.h"
#include "http/HttpRequest.h"

#include <algorithm>
#include <optional>

namespace {

const char* UserAgentOf(const std::string* userAgentText) {
  return userAgentText != nullptr ? userAgentText->c_str() : kDefaultUserAgent;
}

}  // namespace

HttpGetOptions ChatHttpOptions(const HttpGetOptions& http) {
  HttpGetOptions options = http;
  options.lookupTimeout = std::min(options.lookupTimeout, kChatLookupTimeout);
  options.connectTimeout = std::min(options.connectTimeout, kChatConnectTimeout);
  options.receiveTimeout = std::min(options.receiveTimeout, kChatReceiveTimeout);
  options.exchangeTimeout = std::min(options.exchangeTimeout, kChatExchangeTimeout);
  return options;
}

ChatRequest MakeChatRequest(const ChatLink& link) {
  return [userAgentText = link.userAgentText, options = ChatHttpOptions(link.http)](const std::string& url) {
    return HttpGet(url, 1, UserAgentOf(userAgentText), options);
  };
}

std::size_t ChatPostRoom(const ChatLink& link, int32_t poster, const std::string& chatPassword) {
  const std::optional<HttpUrlParts> parts = SplitHttpUrl(ChatPostUrl(link.chatHost, "", poster, chatPassword));
  const std::optional<std::string> request =
      parts ? FormatGetRequest(*parts, UserAgentOf(link.userAgentText)) : std::nullopt;
  if (!request) {
    return 0;
  }
  return kRequestBufferSize - 1 - request->size();  // the buffer keeps a terminating zero
}
