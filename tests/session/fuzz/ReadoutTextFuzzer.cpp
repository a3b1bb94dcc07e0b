// The readouts' texts for any counters: four interface octet counters as the
// readout step turns them into totals and losses, then any two doubles and
// ring sums, NaN and infinities among them. Each text keeps its display's form.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "session/AddressText.h"
#include "session/ReadoutTexts.h"

namespace {

template <class T>
T Take(const uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

void CheckTexts(double cardKiB, double lossKiB) {
  if (CounterText(cardKiB).size() != kCounterWidth) __builtin_trap();
  if (LossText(lossKiB).size() != kLossWidth) __builtin_trap();
  const std::string percent = LossPercentText(lossKiB, cardKiB);
  if (percent.empty() || percent.back() != '%') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto cardIn = Take<uint32_t>(data, size);
  const auto cardOut = Take<uint32_t>(data, size);
  const auto aolIn = Take<uint32_t>(data, size);
  const auto aolOut = Take<uint32_t>(data, size);
  const double cardKiB = static_cast<double>(int64_t{cardIn} + cardOut) / 1024.0;
  const double lossKiB =
      static_cast<double>(int64_t{cardIn} - aolIn) / 1024.0 + static_cast<double>(int64_t{cardOut} - aolOut) / 1024.0;
  CheckTexts(cardKiB, lossKiB);
  CheckTexts(Take<double>(data, size), Take<double>(data, size));

  const std::string throughput = ThroughputText(Take<uint64_t>(data, size), Take<uint64_t>(data, size));
  if (throughput.empty() || throughput.back() != 'k') __builtin_trap();

  if (FormatDottedAddress(cardIn).size() != 15) __builtin_trap();

  const std::string rest(reinterpret_cast<const char*>(data), size);
  const auto width = static_cast<std::size_t>(cardOut % 32);
  const std::string aligned = RightAligned(rest, width);
  if (aligned.size() != width || !(rest.ends_with(aligned) || aligned.ends_with(rest))) __builtin_trap();
  return 0;
}
