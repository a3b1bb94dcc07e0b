#include "quota/DailyCounters.h"

#include <optional>

#include "quota/CounterKeys.h"

namespace {

bool SameDate(const LocalDate& a, const LocalDate& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

}  // namespace

DailyCounters::DailyCounters(const LocalCalendar& calendar, SecondCopyCheck secondCopyRunning,
                             FaultReport onFault)
    : calendar_(calendar), secondCopyRunning_(std::move(secondCopyRunning)), onFault_(std::move(onFault)) {}

void DailyCounters::Report(LONG result) const {
  const StoreFault fault = StoreFaultOf(result);
  if (fault != StoreFault::kNone && onFault_) onFault_(fault);
}

uint32_t DailyCounters::Advance(Direction& direction, uint32_t octets) {
  const uint32_t moved = octets - direction.previous;  // right across one wrap of 2^32
  if (static_cast<int32_t>(moved) >= 0) {
    return moved;
  }
  // More than 2 GiB in one update cannot be traffic: the counter restarted
  // from zero. The day keeps its value and counts on from the new counter.
  direction.base = 0u - direction.day;
  return octets;
}

void DailyCounters::AdoptStoredValues(const LocalDate& today, uint32_t inOctets,
                                      uint32_t outOctets) {
  const RegKey key = RegKey::Open(MonthKeyPath(today.month, today.year));
  if (!key.open()) {
    return;
  }
  // Both copies read the same card counters: adding the stored value would
  // count the day twice. Taking it as the starting point keeps both in step.
  if (const std::optional<uint32_t> stored = ReadCounterValue(key, ReceivedValueName(today.day))) {
    in_.base = inOctets - *stored;
  }
  if (const std::optional<uint32_t> stored = ReadCounterValue(key, SentValueName(today.day))) {
    out_.base = outOctets - *stored;
  }
}

int DailyCounters::WriteDayValues(const LocalDate& today) const {
  const RegKey key = RegKey::Create(MonthKeyPath(today.month, today.year));
  if (!key.open()) {
    Report(key.result());
    return 0;  // written again by the next busy update
  }
  const LONG first = key.WriteNumber(ReceivedValueName(today.day), in_.day);
  const LONG second = key.WriteNumber(SentValueName(today.day), out_.day);
  Report(first != ERROR_SUCCESS ? first : second);
  return second == ERROR_SUCCESS ? 1 : 0;
}

int DailyCounters::UpdateDailyCounters(uint32_t inOctets, uint32_t outOctets) {
  const LocalDate today = calendar_.Today();
  uint32_t moved = 0;
  if (firstUpdate_) {
    referenceDay_ = today;
    dirty_ = true;
    if (secondCopyRunning_ && secondCopyRunning_()) {
      AdoptStoredValues(today, inOctets, outOctets);
    }
  } else if (!SameDate(today, referenceDay_)) {
    // A new local day: its counting starts from zero. The whole date is
    // compared, so a gap of whole months is a new day too.
    in_.base = inOctets;
    out_.base = outOctets;
    referenceDay_ = today;
    moved = (inOctets - in_.previous) + (outOctets - out_.previous);
  } else {
    moved = Advance(in_, inOctets);
    moved += Advance(out_, outOctets);
  }
  in_.day = inOctets - in_.base;
  out_.day = outOctets - out_.base;
  if (moved > kCounterTrafficThreshold) {
    dirty_ = true;
  }

  int result = 0;
  if (dirty_) {
    result = WriteDayValues(today);
    if (result == 1 && writeObserver_) writeObserver_(today);
  }
  in_.previous = inOctets;
  out_.previous = outOctets;
  firstUpdate_ = false;
  dirty_ = false;
  return result;
}
