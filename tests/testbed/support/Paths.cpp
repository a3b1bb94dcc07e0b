#include "tests/testbed/support/Paths.h"

#include <cstdlib>

namespace {
std::string FromEnvironment(const char* name, const char* built) {
  const char* value = std::getenv(name);
  return value && *value ? value : built;
}
}  // namespace

std::string TestbedSourceDir() { return FromEnvironment("ORV_SOURCE_DIR", ORV_TESTBED_SOURCE_DIR); }
std::string TestbedBinaryDir() { return FromEnvironment("ORV_BINARY_DIR", ORV_TESTBED_BINARY_DIR); }
