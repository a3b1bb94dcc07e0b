// Enters the private network before the first test, on the main thread.
#include "tests/http/support/PrivateNetwork.h"

namespace {
const bool registered = (RegisterPrivateNetworkEnvironment(), true);
}  // namespace
