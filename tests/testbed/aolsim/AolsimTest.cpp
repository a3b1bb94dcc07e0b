// aolsim driven from outside, through the X server, as the supervisor sees it.

#include "platform/process/Process.h"
#include "platform/windows/Utf8.h"
#include "tests/testbed/aolsim/AolsimHarness.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

class AolsimTest : public AolsimDisplayTest {
 protected:
  void TearDown() override {
    if (pid > 0) KillProcess(pid);
  }

  // Starts aolsim with these arguments and waits for its sign-on window.
  void Start(std::vector<std::string> args, const std::string& frameClass = "AOL Frame25") {
    args.insert(args.begin(), {AolsimFolder() + "/aolsim", "--log", log.Path()});
    const std::size_t before = log.Lines().size();
    pid = SpawnProcess(args);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return log.Lines().size() >= before + 2; }));
    frame = windows->FindWindow(frameClass, std::nullopt);
    ASSERT_NE(frame, kNoWindow);
  }
  // The caption and class of each descendant of AOL's main window, in order.
  std::vector<std::string> Tree() {
    std::vector<std::string> tree;
    for (WindowHandle w : windows->Descendants(frame)) {
      tree.push_back(windows->ClassName(w) + "|" + windows->Caption(w));
    }
    return tree;
  }
  WindowHandle Field() {
    for (WindowHandle w : windows->Descendants(frame)) {
      if (windows->ClassName(w) == "_AOL_Edit") return w;
    }
    return kNoWindow;
  }
  void Type(const std::string& text) {
    ASSERT_TRUE(windows->TypeText(Field(), DecodeUtf8(text) + U'\r'));
  }
  WindowHandle FailureBox() {
    return windows->FindWindow(std::nullopt, std::string("La connexion a échoué"));
  }

  int pid = -1;
  WindowHandle frame = kNoWindow;
};

TEST_F(AolsimTest, ShowsAolsWindowsWithTheNoticeOnlyForAStoredPassword) {
  Start({"-njean", "-psecret"});
  EXPECT_EQ(log.Lines()[0], "start " + AolsimFolder() + "/aolsim --log " + log.Path() + " -njean -p****");
  EXPECT_EQ(windows->Caption(frame), "America Online");
  EXPECT_EQ(windows->OwnerProcessId(frame), pid);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"AOL Child|Connexion",
                                              "_AOL_Static|Mot de passe enregistré", "_AOL_Edit|"}));
  KillProcess(pid);
  ASSERT_TRUE(WaitFor([&] { return windows->FindWindow(std::string("AOL Frame25"), std::nullopt) == kNoWindow; }));
  Start({"-njean"});
  EXPECT_EQ(Tree(), (std::vector<std::string>{"AOL Child|Connexion", "_AOL_Edit|"}));
}

TEST_F(AolsimTest, WrongPasswordShowsTheFailureBoxAndTheRightOneTheWelcome) {
  Start({"-njean", "--password-is", "bon"});
  Type("mauvais");
  ASSERT_TRUE(WaitFor([&] { return FailureBox() != kNoWindow; }));
  EXPECT_EQ(windows->Parent(FailureBox()), kNoWindow);
  EXPECT_TRUE(windows->Close(FailureBox()));
  EXPECT_TRUE(log.WaitForLine("failure box closed"));
  EXPECT_TRUE(WaitFor([&] { return FailureBox() == kNoWindow; }));

  Type("bon");
  ASSERT_TRUE(log.WaitForLine("welcome Bienvenue, jean"));
  EXPECT_EQ(Tree(), std::vector<std::string>{"AOL Child|Bienvenue, jean"});
  EXPECT_EQ(log.Keys().back(), "enter");
}

TEST_F(AolsimTest, SignalOrEscapeSignsOffToTheGoodbyeSignOnWindow) {
  Start({"-njean", "--password-is", "bon"});
  Type("bon");
  ASSERT_TRUE(log.WaitForLine("welcome Bienvenue, jean"));
  kill(pid, SIGUSR1);
  ASSERT_TRUE(log.WaitForLine("signed off (signal)"));
  ASSERT_TRUE(log.WaitForLine("sign-on window A Bientôt"));
  EXPECT_EQ(Tree(), (std::vector<std::string>{"AOL Child|A Bientôt", "_AOL_Edit|"}));

  Type("bon");
  // The whole welcome window: while the sign-on window goes, the tree can be
  // read half way, with the sign-on window alone and no welcome yet.
  const std::vector<std::string> welcome{"AOL Child|Bienvenue, jean"};
  ASSERT_TRUE(WaitFor([&] { return Tree() == welcome; }));
  windows->TypeText(windows->Descendants(frame).at(0), U"\x1b");
  EXPECT_TRUE(log.WaitForLine("signed off (key)"));
}

TEST_F(AolsimTest, EnterOnAnEmptyFieldUsesTheStoredPassword) {
  Start({"-njean", "-psésame"});
  windows->TypeText(Field(), U"\r");
  EXPECT_TRUE(log.WaitForLine("welcome Bienvenue, jean"));
}

TEST_F(AolsimTest, ClassesAndCaptionsComeFromOptionsOrTheEnvironment) {
  setenv("AOLSIM_SIGNON_CAPTION", "Sign On", 1);
  Start({"-nann", "-px", "--frame-class", "AOL Frame30", "--child-class", "AOL MDI",
         "--edit-class", "Edit", "--static-class", "Static", "--notice-text", "Stored",
         "--notice-after-field", "--welcome-caption", "Welcome, ", "--password-is", "x"},
        "AOL Frame30");
  unsetenv("AOLSIM_SIGNON_CAPTION");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"AOL MDI|Sign On", "Edit|", "Static|Stored"}));
  for (WindowHandle w : windows->Descendants(frame)) {
    if (windows->ClassName(w) == "Edit") windows->TypeText(w, U"\r");
  }
  EXPECT_TRUE(log.WaitForLine("welcome Welcome, ann"));
}

TEST_F(AolsimTest, TunnelThatCannotComeUpShowsTheFailureBox) {
  Start({"-njean", "--password-is", "bon", "--tunnel", "127.0.0.1:1"});
  Type("bon");
  ASSERT_TRUE(WaitFor([&] { return FailureBox() != kNoWindow; }, std::chrono::seconds(30)));
  const std::vector<std::string> lines = log.Lines();
  bool reported = false;
  for (const std::string& line : lines) reported = reported || line.rfind("tunnel failed: ", 0) == 0;
  EXPECT_TRUE(reported);
  EXPECT_FALSE(log.Has("welcome Bienvenue, jean"));
  EXPECT_EQ(Tree(), (std::vector<std::string>{"AOL Child|Connexion", "_AOL_Edit|"}));
}

TEST_F(AolsimTest, EndsOnSigtermAndOnClosingItsMainWindow) {
  Start({});
  kill(pid, SIGTERM);
  EXPECT_TRUE(log.WaitForLine("exit"));
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(pid); }));
  Start({});
  windows->Close(frame);
  EXPECT_TRUE(log.WaitForLine("closed"));
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(pid); }));
}

}  // namespace
