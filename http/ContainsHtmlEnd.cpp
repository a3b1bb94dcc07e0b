#include <cstdint>
#include <cstring>

#include "http/HttpGet.h"

namespace {

constexpr char kHtmlEnd[] = "</html>";
constexpr int32_t kLength = sizeof kHtmlEnd - 1;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool HtmlEndAt(const char* at) {
  for (int32_t i = 0; i < kLength; ++i) {
    if (AsciiLower(at[i]) != kHtmlEnd[i]) {
      return false;
    }
  }
  return true;
}

// Sixteen bytes a vector (the compiler's vector extension: SSE2, NEON), four
// vectors a step.
using Lanes = unsigned char __attribute__((vector_size(16)));
constexpr int32_t kLaneCount = 16;
constexpr int32_t kStep = 4 * kLaneCount;

Lanes LoadLanes(const char* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// Lanes that end an "l>" or "L>": every "</html>" does, and pages have few of
// them, while "<" and ">" come every few bytes.
Lanes LetterLBeforeClose(const char* lanes) {
  return (LoadLanes(lanes) == '>') & ((LoadLanes(lanes - 1) | 0x20) == 'l');
}

bool StepMayEndHtmlEnd(const char* step) {
  const Lanes any = LetterLBeforeClose(step) | LetterLBeforeClose(step + kLaneCount) |
                    LetterLBeforeClose(step + 2 * kLaneCount) |
                    LetterLBeforeClose(step + 3 * kLaneCount);
  uint64_t halves[2];
  std::memcpy(halves, &any, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

bool ContainsHtmlEnd(const char* bytes, int32_t count) {
  if (count == 0) {
    return true;
  }
  if (bytes == nullptr || count < kLength) {
    return false;
  }
  // `end` runs over the positions where the tag's ">" may lie.
  int32_t end = kLength - 1;
  for (; end + kStep <= count; end += kStep) {
    if (!StepMayEndHtmlEnd(bytes + end)) {
      continue;
    }
    for (int32_t lane = 0; lane < kStep; ++lane) {
      if (HtmlEndAt(bytes + end + lane - (kLength - 1))) {
        return true;
      }
    }
  }
  for (; end < count; ++end) {
    if (HtmlEndAt(bytes + end - (kLength - 1))) {
      return true;
    }
  }
  return false;
}
