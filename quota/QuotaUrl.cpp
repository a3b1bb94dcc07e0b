#include "quota/QuotaUrl.h"

#include "http/HttpGet.h"
#include "http/HttpRequest.h"

namespace {

// Every byte but an ASCII letter or digit as "%" and two upper-case hex digits.
std::string PercentEncoded(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size() * 3);
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    const bool letterOrDigit = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                               (byte >= '0' && byte <= '9');
    if (letterOrDigit) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}

}  // namespace

std::optional<std::string> QuotaPageUrl(const std::string& ispHost, const std::string& login,
                                        const std::string& modemNumber, int month) {
  std::string url = "http://" + ispHost;
  url += "/NCabonnes/boite-a-outils/iconso/index.php?login=";
  url += PercentEncoded(login);
  url += "&modem=";
  url += PercentEncoded(modemNumber);
  url += "&detailmois=";
  url += std::to_string(month);
  // The quota fetch sends no user agent of its own: HttpGet's default goes.
  const std::optional<HttpUrlParts> parts = SplitHttpUrl(url);
  if (!parts || !FormatGetRequest(*parts, kDefaultUserAgent)) {
    return std::nullopt;
  }
  return url;
}
