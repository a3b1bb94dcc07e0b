// The AOL strings dialog, offscreen, its modal run scripted: the eight texts
// in their edits, back on OK, and never more than the store keeps.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/AolStringsDlg.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "resources/ProgramResources.h"
#include "tests/platform/ui/DriveControls.h"

namespace {

class AolStringsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallProgramResources(); }
  TestPresenters presenters;
};

TEST_F(AolStringsDlgTest, TheEightTextsStandInOrderAndComeBackOnOk) {
  CAolStringsDlg dialog(presenters.Get());
  const Settings defaults;
  dialog.texts = defaults.aolStrings;
  presenters.modal.Then([&](CDialog& d) {
    for (int i = 0; i < kAolStringCount; ++i) {
      EXPECT_EQ(d.GetDlgItemText(1025 + i), defaults.aolStrings[static_cast<std::size_t>(i)]) << i;
    }
    TypeInto(d, 1026, "");
    TypeInto(d, 1031, "La connexion a échoué !");
    Press(d, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.texts[kAolDialerHost], "") << "an empty text is taken";
  EXPECT_EQ(dialog.texts[kAolConnectionErrorString], "La connexion a échoué !");
  EXPECT_EQ(dialog.texts[kAolFrameName], "AOL Frame25");
}

TEST_F(AolStringsDlgTest, AnnulerGivesNothingBack) {
  CAolStringsDlg dialog(presenters.Get());
  dialog.texts[kAolExeName] = "waol.exe";
  presenters.modal.Then([](CDialog& d) {
    TypeInto(d, 1032, "autre.exe");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.texts[kAolExeName], "waol.exe");
}

TEST_F(AolStringsDlgTest, LongerTextIsCutToWhatTheStoreKeepsAtAWholeCharacter) {
  const std::string a509(509, 'a');
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {std::string(600, 'a'), std::string(511, 'a')},
      {a509 + "é", a509 + "é"},                 // 511 bytes: it fits
      {a509 + "aé", a509 + "a"},                // the é would end at byte 512
      {a509 + "€", a509},                       // three bytes from 510 to 512
      {std::string(511, 'a'), std::string(511, 'a')},
  };
  CAolStringsDlg dialog(presenters.Get());
  for (const auto& c : cases) {
    presenters.modal.Then([&](CDialog& d) {
      TypeInto(d, 1027, c.typed);
      Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.texts[kAolFrameName], c.kept) << c.typed.size();
  }
}

}  // namespace
