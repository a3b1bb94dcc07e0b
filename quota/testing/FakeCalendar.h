#pragma once
// A calendar for tests: today is the date it was given until it is moved.

#include "quota/LocalCalendar.h"

class FakeCalendar : public LocalCalendar {
 public:
  explicit FakeCalendar(LocalDate date) : date_(date) {}
  LocalDate Today() const override;
  void Set(LocalDate date);

 private:
  LocalDate date_;
};
