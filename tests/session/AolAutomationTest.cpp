#include "session/AolAutomation.h"

#include "tests/session/SessionParts.h"

#include <gtest/gtest.h>

namespace {

using Action = MemoryWindowSystem::Action;

class AolAutomationTest : public testing::Test, protected SessionParts {
 protected:
  AolAutomationTest() { world.StartAol(); }

  AolAutomation automation{Context()};
};

struct CaptionCase {
  const char* className;
  const char* caption;
  bool signOn;
  bool connected;
  bool noticeSeen;
};

TEST_F(AolAutomationTest, ClassifiesCaptionsByTheirBeginningsAndClasses) {
  const CaptionCase cases[] = {
      {"AOL Child", "Connexion", true, false, false},
      {"AOL Child", "connexion à AOL", true, false, false},
      {"AOL Child", "A Bientôt", true, false, false},
      {"AOL Child", "A BientÔt", false, false, false},
      {"_AOL_Static", "Connexion", false, false, false},
      {"AOL Child", "Bienvenue, jean", false, true, false},
      {"AOL Child", "bienvenue, jean", false, true, false},
      {"AOL Child", " Bienvenue, jean", false, true, false},
      {"AOL Child", "éBienvenue, jean", false, true, false},
      {"AOL Child", "  Bienvenue, jean", false, false, false},
      {"Other", "Bienvenue,", false, true, false},
      {"_AOL_Static", "Mot de passe enregistré", false, false, true},
      {"_AOL_Static", "mot de passe enregistré.", false, false, true},
      {"_AOL_Static", "Mot de passe enregistre", false, false, false},
      {"AOL Child", "Mot de passe enregistré", false, false, false},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " / " + c.caption);
    aol = AolWindows{};
    AolWalk seen;
    const WindowHandle window = world.windows.Add(world.frame, c.className, c.caption);
    EXPECT_TRUE(automation.ClassifyAolWindow(window, seen));
    EXPECT_EQ(aol.signOnWindow == window, c.signOn);
    EXPECT_EQ(seen.signOnWindow, c.signOn);
    EXPECT_EQ(seen.connectedCaption, c.connected);
    EXPECT_EQ(aol.passwordSavedSeen, c.noticeSeen ? 1 : 0);
    world.windows.Remove(window);
  }
}

TEST_F(AolAutomationTest, TheLastMatchingWindowWins) {
  world.AddSignOn();
  const WindowHandle secondField = world.AddSignOn("A Bientôt");
  automation.FindAolWindows(world.frame);
  EXPECT_EQ(aol.passwordEdit, secondField);
  EXPECT_EQ(aol.signOnWindow, world.windows.Parent(secondField));
}

TEST_F(AolAutomationTest, PasswordFieldMustSitDirectlyUnderTheSignOnWindow) {
  const WindowHandle signOn = world.windows.Add(world.frame, "AOL Child", "Connexion");
  const WindowHandle panel = world.windows.Add(signOn, "Panel", "");
  world.windows.Add(panel, "_AOL_Edit", "");
  world.windows.Add(world.frame, "_AOL_Edit", "");
  automation.FindAolWindows(world.frame);
  EXPECT_EQ(aol.passwordEdit, kNoWindow);
}

TEST_F(AolAutomationTest, FieldAfterTheNoticeClearsItAndNoticeAfterTheFieldStands) {
  world.AddSignOn("Connexion", /*notice=*/true);
  automation.FindAolWindows(world.frame);
  EXPECT_EQ(aol.passwordSavedSeen, 0);
  EXPECT_NE(aol.passwordEdit, kNoWindow);

  const WindowHandle signOn = world.windows.Add(world.frame, "AOL Child", "Connexion");
  world.windows.Add(signOn, "_AOL_Edit", "");
  world.windows.Add(signOn, "_AOL_Static", "Mot de passe enregistré");
  automation.FindAolWindows(world.frame);
  EXPECT_EQ(aol.passwordSavedSeen, 1);
}

TEST_F(AolAutomationTest, TypesFocusThenOneKeyPerCharacterThenEnter) {
  const WindowHandle field = world.AddSignOn();
  automation.FindAolWindows(world.frame);
  settings.password = "mé€1";
  EXPECT_EQ(automation.TypePassword(), TypingOutcome::kTyped);
  const std::vector<Action> expected = {
      {Action::kFocus, field},        {Action::kCharacter, field, U'm'},
      {Action::kCharacter, field, U'é'}, {Action::kCharacter, field, U'€'},
      {Action::kCharacter, field, U'1'}, {Action::kEnter, field},
  };
  EXPECT_EQ(world.windows.Actions(), expected);
  world.windows.SetUntypable(U"€");
  EXPECT_EQ(automation.TypePassword(), TypingOutcome::kNotTyped);
}

TEST_F(AolAutomationTest, ToggleHidesThenShowsAndBringsForward) {
  automation.ToggleAolWindow();
  EXPECT_FALSE(world.windows.IsVisible(world.frame));
  automation.ToggleAolWindow();
  EXPECT_TRUE(world.windows.IsVisible(world.frame));
  EXPECT_EQ(world.windows.Actions().back(), (Action{Action::kForeground, world.frame}));
  const std::vector<std::string> texts = {"Affiche AOL", "Cache AOL"};
  EXPECT_EQ(surface.buttonTexts, texts);
  EXPECT_EQ(surface.menuTexts, texts);
}

TEST_F(AolAutomationTest, ToggleWithoutAolChangesNoText) {
  world.windows.Remove(world.frame);
  automation.ToggleAolWindow();
  EXPECT_TRUE(surface.buttonTexts.empty());
  EXPECT_TRUE(surface.menuTexts.empty());
}

TEST_F(AolAutomationTest, EmptyFrameClassTakesNoClasslessWindowForAol) {
  settings.aolStrings[kAolFrameName] = "";
  world.windows.Add(kNoWindow, "", "Sans classe");
  EXPECT_EQ(automation.FindAolMainWindow(), kNoWindow);
  automation.ToggleAolWindow();
  EXPECT_TRUE(surface.buttonTexts.empty());
}

TEST_F(AolAutomationTest, KillEndsTheOwnerAndClosesTheWindow) {
  EXPECT_TRUE(automation.KillAolProcess(world.frame));
  EXPECT_EQ(processes.killed, std::vector<int>{777});
  EXPECT_FALSE(world.windows.IsWindow(world.frame));
}

TEST_F(AolAutomationTest, KillWithUnknownOwnerOnlyCloses) {
  for (int pid : {-1, 0, 1}) {
    const WindowHandle frame = world.windows.Add(kNoWindow, "AOL Frame25", "", pid);
    EXPECT_TRUE(automation.KillAolProcess(frame)) << pid;
  }
  EXPECT_TRUE(processes.killed.empty());
}

}  // namespace
