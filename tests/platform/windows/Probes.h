#pragma once
// The probes: a toolkit's text field in a window of its own on the test's
// display, which prints "ready WINDOW", then "text T" after each change and
// "enter T" on Enter, which empties the field. Ended with the object.

#include "tests/support/Command.h"

#include <cstdint>
#include <memory>
#include <string>

struct Probe {
  std::unique_ptr<ChildProgram> process;  // its standard output to read
  uint32_t window = 0;                    // 0 when it did not come up
};
Probe StartGtkEntry(const std::string& className, const std::string& caption);
Probe StartQtLineEdit(const std::string& caption);
