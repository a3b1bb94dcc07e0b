#pragma once
// A test on the real agent in a private network namespace.

#include <gtest/gtest.h>

#include "netinfo/MibAgent.h"
#include "tests/netinfo/KernelWorld.h"

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = world.Enter();
    if (!why.empty()) GTEST_SKIP() << why;
    if (HasFailure()) return;
    ASSERT_EQ(MibOpen(mib, AGENT_PATH), 1);
  }
  void TearDown() override { MibClose(mib); }

  KernelWorld world;
  MibAgent mib;
};
