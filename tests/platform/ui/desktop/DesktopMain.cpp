// The main of the desktop tests: a desktop first (X server, window
// manager), then the application object on it with the program's look,
// resources and Qt's texts in its language. Listing the tests needs neither.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "platform/ui/QtTranslations.h"
#include "platform/ui/WindowsLook.h"
#include "resources/ProgramResources.h"
#include "tests/platform/ui/desktop/Desktop.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();
  }
  std::string why;
  if (!Desktop::Start(&why)) {
    std::fprintf(stderr, "no desktop for the tests: %s\n", why.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  InstallQtTranslations();
  InstallWindowsLook();
  InstallProgramResources();
  return RUN_ALL_TESTS();
}
