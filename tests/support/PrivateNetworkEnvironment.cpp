// Enters the private network before the first test, on the main thread, so
// that every thread the tests start shares it.
#include <gtest/gtest.h>

#include "tests/support/PrivateNetwork.h"

namespace {

class PrivateNetworkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EnterPrivateNetwork(); }
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateNetworkEnvironment);

}  // namespace
