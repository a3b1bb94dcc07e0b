#include "quota/LocalCalendar.h"

#include <ctime>

LocalDate SystemLocalCalendar::Today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

const LocalCalendar& SystemCalendar() {
  static const SystemLocalCalendar calendar;
  return calendar;
}
