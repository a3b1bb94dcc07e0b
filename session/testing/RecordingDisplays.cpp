#include "session/testing/RecordingDisplays.h"

std::string RecordingDisplays::Shown(ReadoutDisplay display) const {
  const auto found = texts.find(display);
  return found == texts.end() || found->second.empty() ? std::string() : found->second.back();
}
