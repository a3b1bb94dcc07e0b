#pragma once
// The daily received and sent byte counts of the cable card, kept in the
// registry (see CounterKeys.h). The status readouts call UpdateDailyCounters
// on the UI thread every 2 seconds of an AOL session with the card's
// ifInOctets and ifOutOctets, which wrap at 2^32.

#include <cstdint>
#include <functional>

#include "platform/registry/StoreFault.h"
#include "quota/LocalCalendar.h"

inline constexpr uint32_t kCounterTrafficThreshold = 32768;  // bytes per update that force a write

class DailyCounters {
 public:
  // Whether another copy of the program runs (CountProgramWindows); asked
  // once, at the first update of the run.
  using SecondCopyCheck = std::function<bool()>;
  // Told of each write that the store refused (a full disk, a locked file);
  // the values stay here and go in with a later write.
  using FaultReport = std::function<void(StoreFault)>;

  // Told after an update has written the day's two values, with the date
  // they were written under (the plan alerts add up the month then).
  using WriteObserver = std::function<void(const LocalDate& day)>;

  DailyCounters(const LocalCalendar& calendar, SecondCopyCheck secondCopyRunning, FaultReport onFault = {});
  void SetWriteObserver(WriteObserver observer) { writeObserver_ = std::move(observer); }

  // 1 when this update wrote and the second write succeeded, else 0.
  int UpdateDailyCounters(uint32_t inOctets, uint32_t outOctets);

 private:
  struct Direction {
    uint32_t base = 0;      // card counter at the start of the day's counting
    uint32_t previous = 0;  // card counter passed to the previous update
    uint32_t day = 0;       // the day's value as last computed
  };

  // The bytes moved since the previous update; a counter that went backwards
  // (its driver restarted) is re-based so that the day goes on from its value.
  static uint32_t Advance(Direction& direction, uint32_t octets);
  // Makes the day go on from the stored values of the other copy.
  void AdoptStoredValues(const LocalDate& today, uint32_t inOctets, uint32_t outOctets);
  int WriteDayValues(const LocalDate& today) const;
  void Report(LONG result) const;

  const LocalCalendar& calendar_;
  SecondCopyCheck secondCopyRunning_;
  WriteObserver writeObserver_;
  FaultReport onFault_;
  bool firstUpdate_ = true;
  LocalDate referenceDay_{};
  Direction in_;
  Direction out_;
  bool dirty_ = false;
};
