#include "platform/ui/UiStallProbe.h"

#include <QTimerEvent>
#include <cstdio>

namespace {

constexpr std::chrono::milliseconds kTick{10};
constexpr std::chrono::milliseconds kWorthSaying{100};

}  // namespace

UiStallProbe::UiStallProbe() : start_(std::chrono::steady_clock::now()), last_(start_) {
  startTimer(kTick, Qt::PreciseTimer);
}

UiStallProbe::~UiStallProbe() {
  std::fprintf(stderr, "orvandile: longest UI stall %lld ms\n", static_cast<long long>(longest_.count()));
}

void UiStallProbe::timerEvent(QTimerEvent*) {
  const auto now = std::chrono::steady_clock::now();
  const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_) - kTick;
  last_ = now;
  if (gap <= longest_) return;
  longest_ = gap;
  if (gap > kWorthSaying) {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
    std::fprintf(stderr, "orvandile: UI stall of %lld ms, %lld ms after the start\n",
                 static_cast<long long>(gap.count()), static_cast<long long>(since.count()));
  }
}
