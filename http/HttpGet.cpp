#include "http/HttpGet.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>

#include "http/HttpRequest.h"
#include "http/ReceiveChain.h"
#include "http/Socket.h"

namespace {

ReceiveChain::Allocate AllocatorOf(const HttpGetOptions& options) {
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

bool Receive(const UniqueFd& socket, ReceiveChunk& chunk) {
  const ssize_t received = ReceiveOnce(socket, chunk.bytes, sizeof chunk.bytes);
  if (received < 0) {
    return false;
  }
  chunk.count = static_cast<int32_t>(received);
  return true;
}

// Receives until an end condition; false on a receive error or short memory.
bool ReceiveReply(const UniqueFd& socket, int32_t chunkLimit, ReceiveChain& chain) {
  if (!Receive(socket, chain.First())) {
    return false;
  }
  for (int32_t chunkCount = 0;;) {
    if (chunkLimit != kNoChunkLimit && ++chunkCount > chunkLimit) {
      return true;
    }
    const ReceiveChunk& last = chain.Last();
    if (ContainsHtmlEnd(last.bytes, last.count)) {
      return true;
    }
    ReceiveChunk* next = chain.Append();
    if (next == nullptr || !Receive(socket, *next)) {
      return false;
    }
  }
}

// One block of the chain's bytes plus a terminating zero, in a new record.
HttpResponse* Assemble(const ReceiveChain& chain, const ReceiveChain::Allocate& allocate) {
  const int64_t total = chain.TotalCount();
  if (total >= std::numeric_limits<int32_t>::max()) {
    return nullptr;
  }
  void* record = allocate(sizeof(HttpResponse));
  if (record == nullptr) {
    return nullptr;
  }
  auto* data = static_cast<char*>(allocate(static_cast<std::size_t>(total) + 1));
  if (data == nullptr) {
    std::free(record);
    return nullptr;
  }
  chain.CopyTo(data);
  data[total] = '\0';
  return new (record) HttpResponse{data, static_cast<int32_t>(total)};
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
  const ReceiveChain::Allocate allocate = AllocatorOf(options);
  ReceiveChain chain(allocate);
  // An unknown host is not a failure here: it gives an empty response.
  if (std::optional<uint32_t> address = FindHostAddress(parts->host, options)) {
    const UniqueFd socket =
        ConnectTcp(*address, kHttpPort, options.connectTimeout, options.receiveTimeout);
    if (!socket.Valid()) {
      return nullptr;
    }
    SendOnce(socket, request->data(), request->size());  // a lost request shows in the receive
    if (!ReceiveReply(socket, chunkLimit, chain)) {
      return nullptr;
    }
  }
  HttpResponse* response = Assemble(chain, allocate);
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
