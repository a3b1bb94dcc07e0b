#include "session/ReadoutTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "session/ReadoutDisplays.h"

namespace {

constexpr double kKiB = 1024.0;
constexpr double kRingSeconds = 10.0;

template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, format, args...);
  return n < 0 ? std::string() : std::string(text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
}

}  // namespace

const char* StartText(ReadoutDisplay display) {
  switch (display) {
    case ReadoutDisplay::kThroughput: return "---.--k";
    case ReadoutDisplay::kLossPercent: return "--%";
    case ReadoutDisplay::kLoss: return "------.--K";
    case ReadoutDisplay::kCounter: return "-------.--K";
    case ReadoutDisplay::kUpperAddress:
    case ReadoutDisplay::kLowerAddress: return "---.---.---.---";
  }
  return "";
}

std::string RightAligned(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), ' ') + text;
}

std::string ThroughputText(uint64_t received, uint64_t sent) {
  return Format("%6.2fk", static_cast<double>(received + sent) / (kRingSeconds * kKiB));
}

std::string CounterText(double cardKiB) { return RightAligned(Format("% 7.2fK", cardKiB), kCounterWidth); }

std::string LossText(double lossKiB) { return RightAligned(Format("% 6.2fK", lossKiB), kLossWidth); }

std::string LossPercentText(double lossKiB, double cardKiB) {
  if (cardKiB == 0.0) return StartText(ReadoutDisplay::kLossPercent);
  // Losses far above a tiny total would not fit an int.
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  const double share = std::trunc(lossKiB * 100.0 / cardKiB);
  return Format("%2d%%", static_cast<int>(std::fmax(kMin, std::fmin(kMax, share))));
}
