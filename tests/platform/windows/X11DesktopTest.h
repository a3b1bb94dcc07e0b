#pragma once
// A test of the window layer on a real X server: a display of its own when
// it has none, another program on it, and the server's windows as the
// program sees them. The tests change the server (its keymap, its focus),
// so a display of their own is one for each test, as each has under ctest.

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
    ASSERT_TRUE(xserver_.Ensure(&error)) << error;
    other = std::make_unique<OtherProgram>();
    windows = OpenX11WindowSystem("", &error);
    ASSERT_TRUE(windows) << error;
  }

  PrivateXServer xserver_;  // goes last
  std::unique_ptr<OtherProgram> other;
  std::unique_ptr<WindowSystem> windows;
};
