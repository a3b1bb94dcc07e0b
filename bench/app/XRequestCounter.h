#pragma once
// Counts the X requests of the programs that connect through it: a display
// of its own that forwards every connection to the real one and reads the
// requests going to the server on the way. Each display's connection is
// counted together.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class XRequestCounter {
 public:
  // Forwards to the display `display` names (":N"); Display() is empty when
  // no display of its own could be opened.
  explicit XRequestCounter(const std::string& display);
  ~XRequestCounter();
  XRequestCounter(const XRequestCounter&) = delete;
  XRequestCounter& operator=(const XRequestCounter&) = delete;

  // The display to give the programs counted (":M").
  const std::string& Display() const { return display_; }
  uint64_t Requests() const { return requests_.load(std::memory_order_relaxed); }

 private:
  void Run();

  std::string display_;
  std::string socketPath_;
  std::string serverPath_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::atomic<uint64_t> requests_{0};
  std::thread thread_;
};
