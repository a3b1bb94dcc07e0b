#include "http/HttpRequest.h"

#include <algorithm>

#include "http/HttpGet.h"

namespace {

constexpr std::string_view kScheme = "http://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char seen) {
           const char lower = (seen >= 'A' && seen <= 'Z') ? static_cast<char>(seen - 'A' + 'a') : seen;
           return lower == wanted;
         });
}

bool BreaksRequest(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::optional<HttpUrlParts> SplitHttpUrl(std::string_view url) {
  if (!StartsWithNoCase(url, kScheme)) {
    return std::nullopt;
  }
  const std::string_view rest = url.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    return HttpUrlParts{std::string(rest), std::string()};
  }
  return HttpUrlParts{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
}

std::optional<std::string> FormatGetRequest(const HttpUrlParts& parts, std::string_view userAgent) {
  if (BreaksRequest(parts.host) || BreaksRequest(parts.path) || BreaksRequest(userAgent)) {
    return std::nullopt;
  }
  static constexpr std::string_view kLines[] = {
      "GET /", " HTTP/1.0\r\nUser-Agent:", "\r\nAccept:*/*\r\nHost: ", "\r\n\r\n"};
  std::size_t size = parts.path.size() + userAgent.size() + parts.host.size();
  for (std::string_view line : kLines) {
    size += line.size();
  }
  if (size + 1 > kRequestBufferSize) {
    return std::nullopt;
  }
  std::string request;
  request.reserve(size);
  request.append(kLines[0]).append(parts.path);
  request.append(kLines[1]).append(userAgent);
  request.append(kLines[2]).append(parts.host);
  request.append(kLines[3]);
  return request;
}
