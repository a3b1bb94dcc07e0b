// The NTPServeur.txt reader on any bytes: the first line is the stored time
// server, the rest the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "keepalive/TimeServerList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view timeServer = input.substr(0, newline);
  const std::string_view fileText =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  const TimeServerList list = ReadTimeServerList(fileText, timeServer);
  const bool selectionFits = list.rows.empty()
                                 ? list.selectedRow == -1
                                 : list.selectedRow >= 0 &&
                                       static_cast<size_t>(list.selectedRow) < list.rows.size();
  if (!selectionFits || list.rows.size() > fileText.size()) {
    __builtin_trap();
  }
  for (const TimeServerRow& row : list.rows) {
    if (row.address.size() > 511 || row.label.size() > 511 || row.domainName.size() > 511 ||
        row.location.size() > 501) {
      __builtin_trap();
    }
  }
  return 0;
}
