#pragma once
#include "quota/LocalCalendar.h"

class FakeCalendar : public LocalCalendar {
 public:
  explicit FakeCalendar(LocalDate date) : date_(date) {}
  LocalDate Today() const override { return date_; }
  void Set(LocalDate date) { date_ = date; }

 private:
  LocalDate date_;
};
