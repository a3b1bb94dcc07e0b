#include "http/HttpGet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "http/HttpRequest.h"
#include "http/ReplyBuffer.h"
#include "http/Socket.h"

namespace {

using Clock = std::chrono::steady_clock;

ReplyBuffer::Reallocate ReallocatorOf(const HttpGetOptions& options) {
  if (options.reallocate) {
    return options.reallocate;
  }
  return [](void* block, std::size_t size) { return std::realloc(block, size); };
}

// The cached address of the host text, else a fresh look-up that is cached
// when it succeeds. The cache's lock is not held while resolving.
std::optional<uint32_t> FindHostAddress(const std::string& host, const HttpGetOptions& options) {
  HostAddressCache* const cache = options.cache;
  if (cache != nullptr) {
    if (std::optional<uint32_t> cached = cache->Find(host)) {
      return cached;
    }
  }
  std::optional<uint32_t> resolved =
      options.resolver ? options.resolver(host) : ResolveHostAddress(host, options.lookupTimeout);
  if (resolved && cache != nullptr) {
    cache->Add(host, *resolved);
  }
  return resolved;
}

// Each receive waits its own time-out, cut short to what is left of the exchange.
class ExchangeClock {
 public:
  explicit ExchangeClock(const HttpGetOptions& options)
      : deadline_(Clock::now() + options.exchangeTimeout), perReceive_(options.receiveTimeout) {}

  std::chrono::milliseconds ConnectTimeout(std::chrono::milliseconds connect) const {
    return std::min(connect, Left());
  }
  // False once the exchange has had its time.
  bool BeforeReceive(const UniqueFd& socket) {
    const std::chrono::milliseconds left = Left();
    if (left.count() <= 0) {
      return false;
    }
    if (left < set_) {
      set_ = left;
      return SetReceiveTimeout(socket, left);
    }
    return true;
  }

 private:
  std::chrono::milliseconds Left() const {
    return std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
  }

  Clock::time_point deadline_;
  std::chrono::milliseconds perReceive_;
  std::chrono::milliseconds set_ = perReceive_;  // what the socket has now
};

// One receive of at most a chunk; false on an error, a time-out, short memory
// or a reply past its bound. `count` is what it delivered, 0 at the close.
bool ReceiveChunk(const UniqueFd& socket, ExchangeClock& clock, ReplyBuffer& reply, std::size_t& count,
                  const char*& bytes) {
  std::size_t room = 0;
  char* into = reply.Room(kReceiveChunkSize, room);
  if (into == nullptr || !clock.BeforeReceive(socket)) {
    return false;
  }
  const ssize_t received = ReceiveOnce(socket, into, room);
  if (received < 0) {
    return false;
  }
  count = static_cast<std::size_t>(received);
  bytes = into;
  reply.Commit(count);
  return !reply.PastBound();
}

// Receives until an end condition: the chunk limit, "</html>" within the last
// receive, or the server's close.
bool ReceiveReply(const UniqueFd& socket, int32_t chunkLimit, ExchangeClock& clock, ReplyBuffer& reply) {
  std::size_t count = 0;
  const char* last = nullptr;
  if (!ReceiveChunk(socket, clock, reply, count, last)) {
    return false;
  }
  for (int32_t chunkCount = 0;;) {
    if (chunkLimit != kNoChunkLimit && ++chunkCount > chunkLimit) {
      return true;
    }
    if (ContainsHtmlEnd(last, static_cast<int32_t>(count))) {
      return true;
    }
    if (!ReceiveChunk(socket, clock, reply, count, last)) {
      return false;
    }
  }
}

// An "HTTP/" status line whose first space, within the first 20 bytes, is
// not followed by "200 " refuses the reply. The terminating zero stops the
// comparison, so a short reply is never read past its end.
bool StatusRefuses(const HttpResponse& response) {
  if (response.length < 5 || std::memcmp(response.data, "HTTP/", 5) != 0) {
    return false;
  }
  const auto searched = static_cast<std::size_t>(response.length < 20 ? response.length : 20);
  const void* space = std::memchr(response.data, ' ', searched);
  if (space == nullptr) {
    return false;
  }
  return std::strncmp(static_cast<const char*>(space) + 1, "200 ", 4) != 0;
}

}  // namespace

HttpResponse* HttpGet(std::string_view url, int32_t chunkLimit, const char* userAgent,
                      const HttpGetOptions& options) {
  std::optional<HttpUrlParts> parts = SplitHttpUrl(url);
  if (!parts) {
    return nullptr;
  }
  const std::optional<std::string> request =
      FormatGetRequest(*parts, userAgent != nullptr ? userAgent : kDefaultUserAgent);
  if (!request) {
    return nullptr;
  }
  ReplyBuffer reply(options.maxReplyBytes, ReallocatorOf(options), std::free);
  // An unknown host is not a failure here: it gives an empty response.
  if (std::optional<uint32_t> address = FindHostAddress(parts->host, options)) {
    ExchangeClock clock(options);
    const UniqueFd socket =
        ConnectTcp(*address, kHttpPort, clock.ConnectTimeout(options.connectTimeout), options.receiveTimeout);
    if (!socket.Valid()) {
      return nullptr;
    }
    SendOnce(socket, request->data(), request->size());  // a lost request shows in the receive
    if (!ReceiveReply(socket, chunkLimit, clock, reply)) {
      return nullptr;
    }
  }
  HttpResponse* response = reply.HandOver();
  if (response != nullptr && StatusRefuses(*response)) {
    FreeHttpResponse(response);
    return nullptr;
  }
  return response;
}

void FreeHttpResponse(HttpResponse* response) {
  if (response == nullptr) {
    return;
  }
  std::free(response->data);
  response->~HttpResponse();
  std::free(response);
}
