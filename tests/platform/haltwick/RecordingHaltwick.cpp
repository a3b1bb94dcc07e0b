// A Haltwick module for the tests of loading one: HookAol answers what
// $RECORDING_HALTWICK_ANSWER says (1 when unset) and keeps every call.

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
std::vector<int32_t>& Calls() {
  static std::vector<int32_t> calls;
  return calls;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t HookAol(int32_t set) {
  Calls().push_back(set);
  const char* answer = std::getenv("RECORDING_HALTWICK_ANSWER");
  return answer ? static_cast<int32_t>(std::atoi(answer)) : 1;
}

// The calls so far, oldest first; the test reads them through dlsym.
extern "C" __attribute__((visibility("default"))) const std::vector<int32_t>* RecordedHookCalls() {
  return &Calls();
}
