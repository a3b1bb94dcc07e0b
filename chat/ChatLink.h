#pragma once
// How the chat window and the chat account dialog reach the service: the two
// hosts, the program's user-agent text and the run's HTTP options.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "chat/ChatPoller.h"
#include "http/HttpGet.h"

// Every chat request is bounded by these rather than the program's longer
// HTTP time-outs: the account dialog waits on its request, and the chat's
// threads are joined when the program ends.
inline constexpr std::chrono::milliseconds kChatLookupTimeout{3000};
inline constexpr std::chrono::milliseconds kChatConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kChatReceiveTimeout{3000};
inline constexpr std::chrono::milliseconds kChatExchangeTimeout{5000};

struct ChatLink {
  std::string chatHost;
  std::string accountHost;
  // Read at each request, so the main window may make it after creating the
  // chat window, as long as that is before the first join. None: HttpGet's own.
  const std::string* userAgentText = nullptr;
  HttpGetOptions http;  // the run's, with its host cache
};

// The link's HTTP options with the chat's time-outs.
HttpGetOptions ChatHttpOptions(const HttpGetOptions& http);

// HttpGet with a chunk limit of 1, the link's user agent and the chat's time-outs.
ChatRequest MakeChatRequest(const ChatLink& link);

// How many characters of encoded text a post request from this poster can
// carry and still fit HttpGet's request buffer; 0 when none fits.
std::size_t ChatPostRoom(const ChatLink& link, int32_t poster, const std::string& chatPassword);
