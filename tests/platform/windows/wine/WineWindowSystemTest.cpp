// The Wine window system against aolsim-win32 under Wine: what the X server
// cannot see of a Windows program is seen and driven from inside its prefix.

#include <signal.h>

#include <chrono>

#include "platform/process/Process.h"
#include "platform/windows/X11WindowSystem.h"
#include "tests/testbed/aolsim/WineAolsimHarness.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class WineWindowSystemTest : public WineAolsimTest {
 protected:
  // Each window below the frame as "class|caption|parent's class", with "|hidden" added if it is
  // not visible. Handles differ from run to run, so parents are named by class, and the frame
  // itself as "frame": an edit without text in the child window reads "_AOL_Edit||AOL Child".
  std::vector<std::string> Tree() {
    std::vector<std::string> tree;
    const WindowHandle frame = Frame();
    for (WindowHandle w : windows->Descendants(frame)) {
      const WindowHandle parent = windows->Parent(w);
      const std::string under = parent == frame ? "frame" : windows->ClassName(parent);
      tree.push_back(windows->ClassName(w) + "|" + windows->Caption(w) + "|" + under +
                     (windows->IsVisible(w) ? "" : "|hidden"));
    }
    return tree;
  }
};

TEST_F(WineWindowSystemTest, SeesTheClassesCaptionsAndParentsThatTheXServerDoesNot) {
  StartAolsim({"-njean", "-psecret"});
  OpenWindows();
  const WindowHandle frame = Frame();
  ASSERT_NE(frame, kNoWindow);
  EXPECT_EQ(windows->Caption(frame), "America Online");
  EXPECT_EQ(windows->FindWindow(std::nullopt, std::string("America Online")), frame);
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::string("America")), kNoWindow) << "whole captions";
  EXPECT_EQ(windows->Parent(frame), kNoWindow);
  // The comparison covers order and count too: a window missing, extra or hidden fails it.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"MDIClient||frame", "AOL Child|Connexion|MDIClient",
                                              "_AOL_Static|Mot de passe enregistré|AOL Child",
                                              "_AOL_Edit||AOL Child"}));

  // The X server knows one top-level window named after the program, and no
  // window of AOL's classes at all.
  std::string why;
  auto x11 = OpenX11WindowSystem("", &why);
  ASSERT_TRUE(x11) << why;
  EXPECT_EQ(x11->FindWindow(std::string("AOL Frame25"), std::nullopt), kNoWindow);
  EXPECT_EQ(x11->FindWindow(std::string("AOL Child"), std::nullopt), kNoWindow);
  EXPECT_NE(x11->FindWindow(std::string("aolsim-win32.exe"), std::string("America Online")), kNoWindow);
}

TEST_F(WineWindowSystemTest, AWalkWithEveryWindowsClassCaptionAndParentIsOneExchange) {
  StartAolsim();
  OpenWindows();
  const WindowHandle frame = Frame();
  // Counted after Frame(), so that the lookup of the frame is not taken for part of the walk.
  const int before = windows->Bridge().Exchanges();
  // Adds up the text lengths, since a walk that found no windows would otherwise pass the loop
  // without checking anything.
  std::size_t read = 0;
  for (WindowHandle w : windows->Descendants(frame)) {
    read += windows->Caption(w).size() + windows->ClassName(w).size();
    EXPECT_TRUE(windows->IsWindow(w));
    EXPECT_NE(windows->Parent(w), kNoWindow);
  }
  EXPECT_GT(read, 0u);
  // The one exchange is the walk itself; the four questions asked of each window must be answered
  // from what it brought back, or each window would add to the count.
  EXPECT_EQ(windows->Bridge().Exchanges(), before + 1);
}

TEST_F(WineWindowSystemTest, TypesOneByteOfWindows1252PerCharacterAndRefusesWhatItCannotHold) {
  StartAolsim({"--password-is", "cœur-é€"});
  OpenWindows();
  const WindowHandle field = Child("_AOL_Edit");
  ASSERT_NE(field, kNoWindow);
  EXPECT_EQ(windows->Bridge().CodePage(), 1252);
  // Omega has no byte in Windows-1252: nothing of the text goes out, not
  // even a "?" in its place.
  EXPECT_FALSE(windows->TypeText(field, U"aΩb"));
  windows->SetFocus(field);
  ASSERT_TRUE(windows->TypeText(field, U"cœur-é€\r"));
  ASSERT_TRUE(log.WaitForLine("password right"));
  const std::vector<std::string> keys = {"typed c", "typed œ", "typed u", "typed r",
                                         "typed -", "typed é", "typed €", "enter"};
  // The whole list is compared, so an "a" let out by the refused text would show up here. The
  // eight characters sent give eight entries, the "\r" being "enter".
  EXPECT_EQ(log.Keys(), keys);
  const std::vector<std::string> lines = log.Lines();
  // A missing "focus" fails as well: find then returns the end, which is not before anything.
  EXPECT_LT(std::find(lines.begin(), lines.end(), "focus"), std::find(lines.begin(), lines.end(), "typed c"))
      << "the focus first";
  EXPECT_TRUE(log.WaitForLine("welcome Bienvenue, "));
}

TEST_F(WineWindowSystemTest, HidesShowsClosesAndEndsTheClient) {
  StartAolsim({"--password-is", "juste"});
  OpenWindows();
  const WindowHandle frame = Frame();
  // Visibility is read straight after each change with no wait, so an answer remembered from
  // before the change would fail here. The last round leaves the frame hidden, which is why it is
  // shown again before the typing.
  for (bool shown : {false, true, false}) {
    shown ? windows->Show(frame) : windows->Hide(frame);
    EXPECT_EQ(windows->IsVisible(frame), shown) << "read at once";
  }
  EXPECT_TRUE(log.Has("frame hidden"));
  windows->Show(frame);
  windows->BringToForeground(frame);
  EXPECT_TRUE(windows->IsVisible(frame));

  // A wrong password brings the failure box, which a close request ends.
  ASSERT_TRUE(windows->TypeText(Child("_AOL_Edit"), U"faux\r"));
  ASSERT_TRUE(log.WaitForLine("failure box shown"));
  const WindowHandle box = windows->FindWindow(std::nullopt, std::string("La connexion a échoué"));
  ASSERT_NE(box, kNoWindow);
  EXPECT_TRUE(windows->Close(box));
  // Waiting for this line gives the client time to end the box before the second close asks for it
  // again.
  EXPECT_TRUE(log.WaitForLine("failure box closed"));
  EXPECT_FALSE(windows->Close(box)) << "a window gone";

  EXPECT_EQ(windows->OwnerProcessId(frame), -1) << "not a process of this system";
  // Ending the client has to work without a process id of this system, as the line above gives
  // none.
  EXPECT_TRUE(windows->TerminateOwner(frame));
  EXPECT_TRUE(aolsim_.WaitForExit(10s).has_value()) << "the client's wine process ended";
  // The window's disappearance is polled for, not expected at the very moment the process exits.
  EXPECT_TRUE(WaitFor([&] { return Frame() == kNoWindow; }));
  EXPECT_FALSE(windows->IsWindow(frame));
}

TEST_F(WineWindowSystemTest, AWindowWhoseThreadHangsCostsOneShortWaitAndTheBridgeGoesOn) {
  StartAolsim({"--hang-on-key"});
  OpenWindows();
  const WindowHandle field = Child("_AOL_Edit");
  ASSERT_NE(field, kNoWindow);
  const auto start = Clock::now();
  EXPECT_FALSE(windows->TypeText(field, U"abc\r"));
  const auto typing = Clock::now() - start;
  // Shows that the typing failed because the client hung on a key, not because the text was
  // refused beforehand.
  ASSERT_TRUE(log.WaitForLine("hanging"));
  // The first character waits its bound and the rest are not sent.
  EXPECT_LT(typing, 600ms);
  // The second try has 50 ms for both the focus and the text, too little for another full wait, so
  // the window must be remembered as hung.
  const auto again = Clock::now();
  windows->SetFocus(field);
  EXPECT_FALSE(windows->TypeText(field, U"abc\r"));
  EXPECT_LT(Clock::now() - again, 50ms) << "a hung window is not waited on twice in a tick";
  // The rest of the client's windows are read from the system, not from its thread.
  EXPECT_NE(Frame(), kNoWindow);
  EXPECT_EQ(windows->Caption(windows->Parent(field)), "Connexion");
  // Still the first bridge: a hung window must not count as a bridge that failed to answer, which
  // would have it ended and started again.
  EXPECT_EQ(windows->Bridge().Starts(), 1) << windows->Bridge().LastFailure();
}

TEST_F(WineWindowSystemTest, ABridgeThatDiesReadsAsNoWindowAndIsStartedAgainLater) {
  StartAolsim();
  BridgeBounds bounds;
  // Long enough for the quick second lookup below to fall within the pause, short enough not to
  // hold up the test.
  bounds.restartPause = 300ms;
  OpenWindows(bounds);
  ASSERT_NE(Frame(), kNoWindow);
  ASSERT_GT(windows->Bridge().BridgePid(), 0);
  kill(windows->Bridge().BridgePid(), SIGKILL);
  // The client still runs and has its window; only the way to see it is gone. The handle alone
  // cannot tell the two apart, but LastFailure() can.
  EXPECT_EQ(Frame(), kNoWindow);
  EXPECT_FALSE(windows->Bridge().LastFailure().empty());
  const auto start = Clock::now();
  EXPECT_EQ(Frame(), kNoWindow) << "not started again at once";
  EXPECT_LT(Clock::now() - start, 50ms) << "nor waited on";
  // The polling itself brings the bridge back: a lookup after the pause starts it, and those made
  // while it comes up read as no window.
  EXPECT_TRUE(WaitFor([&] { return Frame() != kNoWindow; }, 30s, 100ms));
  // One start at the beginning and one after the kill; the repeated lookups must not start further
  // bridges while the second is on its way up.
  EXPECT_EQ(windows->Bridge().Starts(), 2);
}

}  // namespace
