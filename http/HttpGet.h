#pragma once
// One blocking HTTP/1.0 GET: a fresh TCP connection to port 80 of the URL's
// host, one request, and the raw reply (status line, headers and body, as
// received) in a heap record that the caller releases with FreeHttpResponse.
// Safe to call from several threads at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "http/HostAddressCache.h"
#include "http/HostResolver.h"
#include "http/HttpResponse.h"

inline constexpr int32_t kNoChunkLimit = -1;
inline constexpr const char* kDefaultUserAgent = "AuthClient KOVRA";
inline constexpr uint16_t kHttpPort = 80;
// A chunk: what one receive call of this many bytes delivers.
inline constexpr std::size_t kReceiveChunkSize = 10240;
// The most a reply may hold: every page the program reads is a few tens of
// kilobytes, so a reply longer than this is not read on and gives none.
inline constexpr std::size_t kMaxReplyBytes = 8 * 1024 * 1024;
// The request, with its terminating zero, must fit this; a longer one is refused.
inline constexpr std::size_t kRequestBufferSize = 1024;

inline constexpr std::chrono::milliseconds kDefaultConnectTimeout{10000};
inline constexpr std::chrono::milliseconds kDefaultReceiveTimeout{20000};
// Connection, request and reply together: a server that sends a byte now and
// then holds a caller no longer than this.
inline constexpr std::chrono::milliseconds kDefaultExchangeTimeout{30000};

// How one HttpGet goes about its request. The program's options carry the
// run's host cache and the default time-outs; tests change what they need.
struct HttpGetOptions {
  std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
  std::chrono::milliseconds receiveTimeout = kDefaultReceiveTimeout;  // each receive call
  std::chrono::milliseconds exchangeTimeout = kDefaultExchangeTimeout;
  std::chrono::milliseconds lookupTimeout = kDefaultLookupTimeout;
  int64_t maxReplyBytes = kMaxReplyBytes;
  HostAddressCache* cache = nullptr;  // none: each request resolves its host afresh
  HostResolver resolver;              // empty: ResolveHostAddress
  // The reply's block and the record itself; empty: std::malloc. Blocks are
  // released with std::free, so a replacement must hand out malloc memory.
  std::function<void*(std::size_t)> allocate;
};

// url must begin with "http://" (any case). chunkLimit kNoChunkLimit reads to
// "</html>" in a chunk or the server's close; otherwise at most chunkLimit + 1
// chunks are kept. userAgent none sends kDefaultUserAgent.
// None on failure, on an "HTTP/" status other than 200, on a reply longer than
// maxReplyBytes and when the exchange outlasts exchangeTimeout; an empty
// response when the host cannot be resolved or the server closes without a byte. A
// request that would not fit kRequestBufferSize, or whose URL or user agent
// holds a CR, LF or zero byte, is not sent: none.
HttpResponse* HttpGet(std::string_view url, int32_t chunkLimit, const char* userAgent,
                      const HttpGetOptions& options);

// Releases data, then the record; nothing for none.
void FreeHttpResponse(HttpResponse* response);

// True when count is 0 (the server closed), or when "</html>", in any ASCII
// letter case, lies wholly within the first count bytes.
bool ContainsHtmlEnd(const char* bytes, int32_t count);

struct HttpResponseDeleter {
  void operator()(HttpResponse* response) const { FreeHttpResponse(response); }
};
using HttpResponsePtr = std::unique_ptr<HttpResponse, HttpResponseDeleter>;
