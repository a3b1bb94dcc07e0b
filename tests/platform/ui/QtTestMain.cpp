// A test program's main for widget tests: the application object first,
// with the look the program installs, then the tests.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/WindowsLook.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  InstallWindowsLook();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
