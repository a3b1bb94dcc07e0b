#include "http/HttpGet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "http/ChunkCounter.h"
#include "http/HttpRequest.h"
#include "http/ReplyBuffer.h"
#include "http/Socket.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a thread keeps for receiving between calls: enough for the pages the
// program reads, whatever came before.
constexpr std::size_t kKeptReceiveArea = 2 * 1024 * 1024;

ReplyBuffer::Allocate AllocatorOf(const HttpGetOptions& options) {
  if (options.allocate) {
    return options.allocate;
  }
  return [](std::size_t size) { return std::malloc(size); };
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

// One receive call of at most `wanted` bytes, committed to the reply; false
// on an error, a time-out or short memory. `count` is what it delivered, 0
// at the server's close.
bool ReceiveInto(ReplyBuffer& reply, const UniqueFd& socket, ExchangeClock& clock, std::size_t wanted,
                 std::size_t& count) {
  std::size_t room = 0;
  char* into = reply.Room(wanted, room);
  if (into == nullptr || !clock.BeforeReceive(socket)) {
    return false;
  }
  const ssize_t received = ReceiveOnce(socket, into, room);
  if (received < 0) {
    return false;
  }
  count = static_cast<std::size_t>(received);
  reply.Commit(count);
  return true;
}

// Receives until a chunk ends the reply; false on a failed receive or a reply
// past its bound.
bool ReceiveReply(const UniqueFd& socket, int32_t chunkLimit, ExchangeClock& clock, ReplyBuffer& reply) {
  ChunkCounter chunks(chunkLimit);
  for (;;) {
    const int64_t start = reply.Size();
    std::size_t count = 0;
    if (!ReceiveInto(reply, socket, clock, chunks.BytesWanted(), count)) {
      return false;
    }
    if (const std::optional<std::size_t> kept = chunks.EndWithin(reply.BytesFrom(start), count)) {
      reply.CutTo(start + static_cast<int64_t>(*kept));
      return !reply.PastBound();
    }
    if (reply.PastBound()) {
      return false;
    }
  }
}

// Sends the request to port 80 of the host and receives the reply; false
// when that fails. An unknown host is no failure here: it gives an empty reply.
bool ReceiveFromHost(const std::string& host, const std::string& request, int32_t chunkLimit,
                     const HttpGetOptions& options, ReplyBuffer& reply) {
  const std::optional<uint32_t> address = FindHostAddress(host, options);
  if (!address) {
    return true;
  }
  ExchangeClock clock(options);
  const UniqueFd socket =
      ConnectTcp(*address, kHttpPort, clock.ConnectTimeout(options.connectTimeout), options.receiveTimeout);
  if (!socket.Valid()) {
    return false;
  }
  SendOnce(socket, request.data(), request.size());  // a lost request shows in the receive
  return ReceiveReply(socket, chunkLimit, clock, reply);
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
  thread_local ReceiveArea area;
  ReplyBuffer reply(options.maxReplyBytes, area, AllocatorOf(options));
  HttpResponse* response =
      ReceiveFromHost(parts->host, *request, chunkLimit, options, reply) ? reply.HandOver() : nullptr;
  area.Shrink(kKeptReceiveArea);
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
