#include "quota/TrafficTable.h"

#include <cassert>

DayTraffic& TrafficTable::At(int month, int day) {
  assert(ValidMonth(month) && ValidDay(day));
  return days_[static_cast<std::size_t>(month - 1)][static_cast<std::size_t>(day - 1)];
}

const DayTraffic& TrafficTable::At(int month, int day) const {
  assert(ValidMonth(month) && ValidDay(day));
  return days_[static_cast<std::size_t>(month - 1)][static_cast<std::size_t>(day - 1)];
}

// Field by field: the other thread may be writing the neighbouring fields.
void TrafficTable::ClearIsp() {
  for (auto& month : days_) {
    for (DayTraffic& day : month) {
      day.ispIn = 0;
      day.ispOut = 0;
    }
  }
}

void TrafficTable::ClearOwn() {
  for (auto& month : days_) {
    for (DayTraffic& day : month) {
      day.ownIn = 0;
      day.ownOut = 0;
    }
  }
}
