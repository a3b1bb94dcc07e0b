#include "quota/testing/FakeCalendar.h"

LocalDate FakeCalendar::Today() const { return date_; }

void FakeCalendar::Set(LocalDate date) { date_ = date; }
