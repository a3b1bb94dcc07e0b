#pragma once
// A test of the window layer on a real X server: a display of its own when
// it has none, another program on it, and the server's windows as the
// program sees them.

#include "platform/windows/X11WindowSystem.h"
#include "tests/platform/windows/OtherProgram.h"
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class X11DesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(PrivateXServer::Shared().Ensure(&error)) << error;
    other = std::make_unique<OtherProgram>();
    windows = OpenX11WindowSystem("", &error);
    ASSERT_TRUE(windows) << error;
  }

  std::unique_ptr<OtherProgram> other;
  std::unique_ptr<WindowSystem> windows;
};
