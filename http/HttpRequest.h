#pragma once
// The request side of HttpGet: picking the URL apart and forming the bytes sent.

#include <optional>
#include <string>
#include <string_view>

struct HttpUrlParts {
  std::string host;  // as written: a port or user name stays part of it
  std::string path;  // after the first "/" following the host, without it
};

// Host and path of an "http://" URL (scheme in any letter case); none for any
// other scheme.
std::optional<HttpUrlParts> SplitHttpUrl(std::string_view url);

// "GET /<path> HTTP/1.0" with the User-Agent, Accept and Host lines, exactly
// as the servers have always received them. None when the request would not
// fit the request buffer with its terminating zero, or when a part holds a
// line break or a zero byte that would end a line or the text early.
std::optional<std::string> FormatGetRequest(const HttpUrlParts& parts, std::string_view userAgent);
