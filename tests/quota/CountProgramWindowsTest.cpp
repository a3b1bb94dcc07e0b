#include "quota/CountProgramWindows.h"

#include <gtest/gtest.h>

#include "platform/windows/testing/MemoryWindowSystem.h"

namespace {

TEST(CountProgramWindows, TrueOnlyWhenAnotherWindowCarriesTheMark) {
  MemoryWindowSystem windows;
  windows.Add(kNoWindow, "Orvandile", "Orvandile 1.8");  // our own main window
  windows.Add(kNoWindow, "Other", "orvandile 1.8 notes");  // case counts
  const WindowHandle frame = windows.Add(kNoWindow, "Frame", "AOL");
  windows.Add(frame, "Child", "Orvandile 1.8");  // not a top-level window
  // The mark past the 69th byte of a caption is not seen.
  windows.Add(kNoWindow, "Long", std::string(60, ' ') + "Orvandile 1.8");
  ProgramWindowCounter counter(windows);
  EXPECT_FALSE(counter.CountProgramWindows());
  EXPECT_EQ(counter.ProgramWindowCount(), 1);

  windows.Add(kNoWindow, "Orvandile", "Orvandile 1.8 - Chat");
  ProgramWindowCounter second(windows);
  EXPECT_TRUE(second.CountProgramWindows());
  EXPECT_EQ(second.ProgramWindowCount(), 2);
}

TEST(CountProgramWindows, CountIsNeverReset) {
  MemoryWindowSystem windows;
  windows.Add(kNoWindow, "Orvandile", "Orvandile 1.8");
  ProgramWindowCounter counter(windows);
  EXPECT_FALSE(counter.CountProgramWindows());
  EXPECT_TRUE(counter.CountProgramWindows());  // the same window counted twice
}

}  // namespace
