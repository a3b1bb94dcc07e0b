#pragma once
// An Xvfb server of the test's own when it runs without a display.

#include <string>

class PrivateXvfb {
 public:
  PrivateXvfb() = default;
  ~PrivateXvfb();
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  // Keeps $DISPLAY when it is set; otherwise starts Xvfb on a free display
  // and sets $DISPLAY to it. False, with a reason, when that fails.
  bool Ensure(std::string* why);

 private:
  int pid_ = -1;
};
