#pragma once
// Today's local calendar date, behind a seam so that tests can cross midnight
// and the year.

struct LocalDate {
  int day = 1;    // 1-31
  int month = 1;  // 1-12
  int year = 1970;
};

class LocalCalendar {
 public:
  virtual ~LocalCalendar() = default;
  virtual LocalDate Today() const = 0;
};

// The machine's clock in the local time zone.
class SystemLocalCalendar : public LocalCalendar {
 public:
  LocalDate Today() const override;
};

// One SystemLocalCalendar for the whole run; it holds no state.
const LocalCalendar& SystemCalendar();
