#pragma once
// How long the UI thread goes without turning its event loop: a timer every
// 10 ms, and the longest gap between two of its ticks. Modal loops turn the
// event loop too, so a box or a dialog open is no stall; a blocking call on
// the UI thread is. Each new longest stall over 100 ms, and the longest at
// the end, go to standard error.

#include <QObject>
#include <chrono>

class UiStallProbe : public QObject {
 public:
  UiStallProbe();
  ~UiStallProbe() override;
  UiStallProbe(const UiStallProbe&) = delete;
  UiStallProbe& operator=(const UiStallProbe&) = delete;

  // The longest gap so far beyond the timer's own period.
  std::chrono::milliseconds Longest() const { return longest_; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::milliseconds longest_{0};
};
