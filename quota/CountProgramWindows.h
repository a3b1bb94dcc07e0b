#pragma once
// Tells whether another copy of the program runs: its main window's caption
// holds "Orvandile 1.8", as ours does.

#include "platform/windows/WindowSystem.h"

inline constexpr const char* kProgramCaptionMark = "Orvandile 1.8";
inline constexpr std::size_t kProgramCaptionRead = 69;  // bytes of each caption looked at

class ProgramWindowCounter {
 public:
  explicit ProgramWindowCounter(WindowSystem& windows) : windows_(windows) {}

  // Adds one to the running count for every top-level window whose caption
  // contains the mark (case-sensitive) and returns whether the count now
  // exceeds 1. The count is never reset.
  bool CountProgramWindows();
  int ProgramWindowCount() const { return programWindowCount_; }

 private:
  WindowSystem& windows_;
  int programWindowCount_ = 0;
};
