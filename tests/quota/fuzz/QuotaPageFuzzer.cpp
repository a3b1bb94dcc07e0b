// The quota page parser over any page, with tokens of any "quotas.dat".
// Input: the file's text, a 0x01 byte, then the page; without 0x01 the whole
// input is a page for tokens like the ISP's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quota/QuotaPageParser.h"
#include "quota/QuotaTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  QuotaTokens tokens{"<table>", "<tr><td>", "</td>", " ", "<td>", " Mo</td>", "<td>", " Mo</td>"};
  std::string_view page = input;
  const std::size_t split = input.find('\x01');
  if (split != std::string_view::npos) {
    std::optional<QuotaTokens> fileTokens = ReadQuotaTokens(input.substr(0, split));
    if (!fileTokens) {
      return 0;
    }
    tokens = *fileTokens;
    page = input.substr(split + 1);
  }
  TrafficTable table;
  const int month = size > 0 ? 1 + data[0] % 12 : 1;
  const int result = ParseQuotaPageWithTokens(page, month, tokens, table);
  if (result < kQuotaMonthInvalid) {
    __builtin_trap();
  }
  (void)QuotaParseMessage(result);
  return 0;
}
