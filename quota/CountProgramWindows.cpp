#include "quota/CountProgramWindows.h"

#include "platform/windows/Utf8.h"

bool ProgramWindowCounter::CountProgramWindows() {
  for (const WindowHandle window : windows_.TopLevelWindows()) {
    const std::string caption = TruncateUtf8(windows_.Caption(window), kProgramCaptionRead);
    if (caption.find(kProgramCaptionMark) != std::string::npos) {
      ++programWindowCount_;
    }
  }
  return programWindowCount_ > 1;
}
