// The X server backend against windows that the test itself makes on a
// private Xvfb, read and driven through a second connection.

#include "tests/platform/windows/Probes.h"
#include "tests/platform/windows/X11DesktopTest.h"
#include "tests/support/Command.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the window layer against a live X server from two sides: the other program's connection
// makes and changes windows, and the layer must report them as they then stand, or the layer acts
// and the server or the other program tells what came of it. Both sides use the server's own
// window ids, so an id from one is compared directly with a handle from the other. Stacking,
// activation and toolkit start-up happen in their own time and are waited for; most other reads
// follow the change at once, on purpose. Some expectations depend on whether a window manager
// runs, and one test plays that part itself.
class X11WindowSystemTest : public X11DesktopTest {
 protected:
  // The window above the other, once the window manager has raised it.
  bool Above(WindowHandle window, WindowHandle below) {
    // The list runs from topmost down, so the lower window is searched for only from the upper
    // one's place on. For window F and below C, the order F, C gives true and C, F gives false
    // until the raise has been carried out. A window missing from the list also gives false and is
    // polled for again.
    return WaitFor([&] {
      const std::vector<WindowHandle> top = windows->TopLevelWindows();
      const auto at = std::find(top.begin(), top.end(), window);
      return at != top.end() && std::find(at, top.end(), below) != top.end();
    });
  }
};

bool Holds(const std::vector<WindowHandle>& windows, WindowHandle window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

TEST_F(X11WindowSystemTest, FindsTopLevelWindowsByClassCaptionOrBoth) {
  const xcb_window_t first = other->Make();
  other->SetClass(first, "AOL Frame25");
  other->SetText(first, "_NET_WM_NAME", "UTF8_STRING", "America Online");
  const xcb_window_t second = other->Make();
  other->SetClass(second, "AOL Modal");
  // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
  // and the c of "chou" is one. The look-up below asks for the same caption in UTF-8, so the layer
  // has to convert it.
  other->SetText(second, "WM_NAME", "STRING", "La connexion a \xE9" "chou\xE9");  // Latin-1

  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), first);
  EXPECT_EQ(windows->FindWindow(std::nullopt, std::string("La connexion a échoué")), second);
  // Class and caption must match on the same window: both values exist here, but on different
  // ones.
  EXPECT_EQ(windows->FindWindow(std::string("AOL Modal"), std::string("America Online")), kNoWindow);
  // A class is compared whole; a beginning of "AOL Frame25" does not match.
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame"), std::nullopt), kNoWindow);
  EXPECT_EQ(windows->ClassName(second), "AOL Modal");
  const std::vector<WindowHandle> top = windows->TopLevelWindows();
  const auto firstAt = std::find(top.begin(), top.end(), first);
  const auto secondAt = std::find(top.begin(), top.end(), second);
  ASSERT_NE(secondAt, top.end());
  EXPECT_LT(secondAt, firstAt);  // topmost first
}

// What is kept of the desktop between two look-ups follows every change
// made in between: each step changes the windows, then the look-ups must
// see the desktop as it is now.
TEST_F(X11WindowSystemTest, EachChangeBetweenTwoLookUpsIsSeenByTheNext) {
  const xcb_window_t first = other->Make();
  other->SetClass(first, "AOL Frame25");
  other->SetText(first, "_NET_WM_NAME", "UTF8_STRING", "Un");
  xcb_window_t second = XCB_WINDOW_NONE;
  // A null stands for "any", so the steps below can leave out the class or the caption.
  const auto found = [&](const char* className, const char* caption) {
    return windows->FindWindow(className ? std::optional<std::string>(className) : std::nullopt,
                               caption ? std::optional<std::string>(caption) : std::nullopt);
  };
  // This look-up comes before the first step so that there is already something kept which the
  // steps can make stale.
  ASSERT_EQ(found("AOL Frame25", "Un"), first);
  const struct Step {
    const char* change;
    std::function<void()> make;
    const char* className;
    const char* caption;
    // The expected window is asked for only after the change is made, since second gets its id
    // inside a step.
    std::function<xcb_window_t()> expected;
  } steps[] = {
      {"a new caption", [&] { other->SetText(first, "_NET_WM_NAME", "UTF8_STRING", "Deux"); }, nullptr, "Deux",
       [&] { return first; }},
      {"the old caption gone", [] {}, nullptr, "Un", [] { return xcb_window_t{XCB_WINDOW_NONE}; }},
      {"a caption in WM_NAME only", [&] { other->SetText(first, "_NET_WM_NAME", "STRING", "");
                                          // With its type now STRING, _NET_WM_NAME no longer
                                          // counts as a caption, so WM_NAME has to supply it.
                                          other->SetText(first, "WM_NAME", "STRING", "Trois"); },
       nullptr, "Trois", [&] { return first; }},
      {"a new class", [&] { other->SetClass(first, "AOL Modal"); }, "AOL Modal", nullptr, [&] { return first; }},
      {"the old class gone", [] {}, "AOL Frame25", nullptr, [] { return xcb_window_t{XCB_WINDOW_NONE}; }},
      {"a window of the same class above it",
       [&] {
         second = other->Make();
         other->SetClass(second, "AOL Modal");
       },
       "AOL Modal", nullptr, [&] { return second; }},
      {"that window gone", [&] { other->Destroy(second); }, "AOL Modal", nullptr, [&] { return first; }},
      {"a child window is no top-level window",
       [&] {
         // The child's class is borne by no other window, so finding anything here would mean the
         // look-up went below the top level.
         second = other->Make(first);
         other->SetClass(second, "AOL Child");
       },
       "AOL Child", nullptr, [] { return xcb_window_t{XCB_WINDOW_NONE}; }},
  };
  // The steps build on one another and their order matters. Those with an empty change look again
  // after the step before them, to see that the old caption or class no longer matches.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    step.make();
    EXPECT_EQ(found(step.className, step.caption), step.expected());
  }
}

TEST_F(X11WindowSystemTest, CaptionsComeAsUtf8WhateverTheirType) {
  // The server answers a request for the wrong type with an empty value.
  const xcb_window_t window = other->Make();
  other->SetText(window, "_NET_WM_NAME", "STRING", "ignored");
  other->SetText(window, "WM_NAME", "STRING", "Connexion");
  EXPECT_EQ(windows->Caption(window), "Connexion");
  // The bytes begin as Latin-1, where \xE9 is é; the escape then switches the upper half to a set
  // where \xA4 is €. The literal is split before the e, which the hex escape would otherwise
  // swallow.
  other->SetText(window, "WM_NAME", "COMPOUND_TEXT", "Connexion \xE9" "chou\xE9" "e \x1B-b\xA4");
  EXPECT_EQ(windows->Caption(window), "Connexion échouée €");
  EXPECT_EQ(windows->FindWindow(std::nullopt, std::string("Connexion échouée €")), window);
}

TEST_F(X11WindowSystemTest, XmessagesCompoundTextCaptionIsFoundAsUtf8) {
  const std::string caption = "La connexion a échoué — €Ω";
  ChildOptions options;
  options.quiet = true;
  // The locale makes xmessage read its arguments as UTF-8, whatever locale the test runs in; the
  // title has characters beyond Latin-1.
  options.environment = {"LC_ALL=C.UTF-8"};
  ChildProgram xmessage;
  std::string why;
  ASSERT_TRUE(xmessage.Start({"xmessage", "-title", caption, "échec"}, options, &why)) << why;
  EXPECT_TRUE(WaitFor([&] { return windows->FindWindow(std::nullopt, caption) != kNoWindow; }));
}

TEST_F(X11WindowSystemTest, CaptionIsCutTo255BytesOnACharacterBoundary) {
  const xcb_window_t window = other->Make();
  std::string caption(254, 'a');
  // Each é takes two bytes, so the caption has 254 + 4 = 258. A cut at 255 would keep half of the
  // first é; the whole character is dropped and 254 bytes remain.
  caption += "éé";
  other->SetText(window, "_NET_WM_NAME", "UTF8_STRING", caption);
  EXPECT_EQ(windows->Caption(window), std::string(254, 'a'));
  EXPECT_EQ(windows->Caption(other->Make()), "");
}

TEST_F(X11WindowSystemTest, DescendantsComeInTreeOrderWithTheirParents) {
  const xcb_window_t frame = other->Make();
  const xcb_window_t signOn = other->Make(frame);
  const xcb_window_t notice = other->Make(signOn);
  const xcb_window_t field = other->Make(signOn);
  const xcb_window_t welcome = other->Make(frame);
  // Each window is followed by its own descendants before its next sibling, and siblings come in
  // the order they were made, lowest first, unlike the topmost-first list of top-level windows.
  // The frame itself is not in the list.
  EXPECT_EQ(windows->Descendants(frame),
            (std::vector<WindowHandle>{signOn, notice, field, welcome}));
  EXPECT_EQ(windows->Parent(field), signOn);
  // A top-level window has no parent for the layer, although the server places it under the root
  // or a manager's frame.
  EXPECT_EQ(windows->Parent(frame), kNoWindow);
}

TEST_F(X11WindowSystemTest, AShownWindowIsVisibleAtOnceAndAHiddenOneStaysFound) {
  const xcb_window_t frame = other->Make();
  other->SetClass(frame, "AOL Frame25");
  const xcb_window_t child = other->Make(frame);
  // A window manager maps and unmaps in its own time; the reads right after
  // a show or a hide must not see the moment in between.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(windows->IsVisible(frame));
    windows->Hide(frame);
    EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), frame);
    EXPECT_EQ(windows->Parent(frame), kNoWindow);
    EXPECT_FALSE(windows->IsVisible(frame));
    // The child itself was not hidden: a window counts as visible only when those above it in the
    // tree are shown too.
    EXPECT_FALSE(windows->IsVisible(child));
    windows->Show(frame);
    ASSERT_TRUE(windows->IsVisible(child));
  }
  // Made last, the cover starts out above the frame, so the check below needs a real raise.
  const xcb_window_t cover = other->Make();
  windows->BringToForeground(frame);
  EXPECT_TRUE(Above(frame, cover));
}

TEST_F(X11WindowSystemTest, AToolkitsLeaderIsNotFoundUnlikeHiddenWindows) {
  const xcb_window_t shown = other->Make();
  other->SetClass(shown, "AOL Frame25");
  // A toolkit's client leader: same class, above the other, never mapped.
  const xcb_window_t leader = other->Make(XCB_WINDOW_NONE, /*map=*/false);
  other->SetClass(leader, "AOL Frame25");
  // Naming itself as leader is what sets this window apart from the merely unshown one further
  // down, which must be found.
  other->SetWindow(leader, "WM_CLIENT_LEADER", leader);
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), shown);
  EXPECT_FALSE(Holds(windows->TopLevelWindows(), leader));
  // Now neither window is mapped, so the look-up cannot choose by that and must still pass over
  // the leader, which is higher in the stack.
  windows->Hide(shown);
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), shown);
  windows->Show(shown);
  EXPECT_TRUE(windows->IsVisible(shown));
  // Any other window not shown (yet) is found, as hidden windows are.
  const xcb_window_t unshown = other->Make(XCB_WINDOW_NONE, /*map=*/false);
  other->SetClass(unshown, "AOL Modal");
  EXPECT_EQ(windows->FindWindow(std::string("AOL Modal"), std::nullopt), unshown);
}

TEST_F(X11WindowSystemTest, GtkGroupLeaderIsNotTakenForItsWindow) {
  const Probe gtk = StartGtkEntry("AOL Frame25", "Connexion");
  ASSERT_NE(gtk.window, 0u) << "the GTK probe did not come up";
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), gtk.window);
  windows->Hide(gtk.window);
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), gtk.window);
  windows->Show(gtk.window);
  EXPECT_TRUE(windows->IsVisible(gtk.window));
}

TEST_F(X11WindowSystemTest, UnderAWindowManagerFramesAreSeenThroughAndRequestsGoToIt) {
  // The server lets only one client redirect the root's requests, so this part cannot be played
  // beside a running manager.
  if (!other->BecomeWindowManager()) GTEST_SKIP() << "a window manager runs";
  xcb_window_t frame = XCB_WINDOW_NONE;
  const xcb_window_t client = other->ManagedClient(&frame);
  other->SetClass(client, "AOL Frame25");
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), client);
  EXPECT_EQ(windows->Parent(client), kNoWindow);
  EXPECT_FALSE(Holds(windows->TopLevelWindows(), frame));
  other->ManagerEvents(client);  // what the set-up caused

  windows->BringToForeground(client);
  windows->Hide(client);
  const OtherProgram::ManagerSaw saw = other->ManagerEvents(client);
  EXPECT_TRUE(saw.activateRequest) << "an activation with a time";
  EXPECT_TRUE(saw.withdrawNotice);
  // The manager has taken WM_STATE away but still holds the window in its frame.
  other->TakeWmStateAway(client);
  // The server's top-level window is the frame, and the client no longer bears the mark a manager
  // puts on its windows. It must still be found as top-level, or a window would vanish from
  // look-ups halfway through being hidden.
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), client);
  EXPECT_EQ(windows->Parent(client), kNoWindow);

  // A window the manager is taking in: in its frame, without WM_STATE yet.
  xcb_window_t newFrame = XCB_WINDOW_NONE;
  const xcb_window_t arriving = other->ManagedClient(&newFrame);
  other->SetClass(arriving, "AOL Modal");
  // No look-up was made while this window had WM_STATE, so unlike the client above it cannot be
  // recognised from an earlier answer.
  other->TakeWmStateAway(arriving);
  EXPECT_EQ(windows->FindWindow(std::string("AOL Modal"), std::nullopt), arriving);
}

TEST_F(X11WindowSystemTest, ShowingAndActivatingFocusesAQtWindowThatTookAKey) {
  const Probe qt = StartQtLineEdit("Connexion");
  ASSERT_NE(qt.window, 0u) << "the Qt probe did not come up";
  ASSERT_TRUE(windows->TypeText(qt.window, U"a"));
  // The probe prints this line once it has handled the key, so the user time read next is not read
  // too early.
  ASSERT_TRUE(qt.process->ReadLine("text a", std::chrono::seconds(10)));
  // Qt takes the key's time for the user's last action; at 0, managers
  // would no longer focus the window when it is shown.
  EXPECT_NE(other->Cardinal(qt.window, "_NET_WM_USER_TIME").value_or(0), 0u);
  windows->Hide(qt.window);
  windows->Show(qt.window);
  windows->BringToForeground(qt.window);
  // A manager carries out an activation in its own time, so its root property is waited for.
  // Without one, the focus must already be on the window when the calls return.
  if (other->WindowManagerRuns()) {
    EXPECT_TRUE(WaitFor([&] { return other->RootWindowProperty("_NET_ACTIVE_WINDOW") == qt.window; }));
  } else {
    EXPECT_EQ(other->InputFocus(), qt.window);
  }
}

TEST_F(X11WindowSystemTest, CloseAsksWindowsThatTakeTheProtocolAndDestroysTheOthers) {
  const xcb_window_t polite = other->Make();
  other->TakeDeleteWindow(polite);
  // True means that the request went out, not that the window is gone: the other program does not
  // act on it, so the window stays.
  EXPECT_TRUE(windows->Close(polite));
  EXPECT_TRUE(other->AskedToClose(polite));
  EXPECT_TRUE(windows->IsWindow(polite));
  const xcb_window_t plain = other->Make();
  EXPECT_TRUE(windows->Close(plain));
  EXPECT_FALSE(windows->IsWindow(plain));
}

TEST_F(X11WindowSystemTest, OwnerIsTheProcessBehindTheConnectionNotWhatTheWindowClaims) {
  const xcb_window_t window = other->Make();
  // Claims process 1, as a four-byte number with its lowest byte first. The length is given
  // because the string would otherwise end at the first zero byte.
  other->SetText(window, "_NET_WM_PID", "CARDINAL", std::string("\x01\x00\x00\x00", 4));
  // The other program's connection is opened by this very process, so its windows belong to the
  // test's own id.
  EXPECT_EQ(windows->OwnerProcessId(window), getpid());
}

TEST_F(X11WindowSystemTest, GoneWindowsAreHandledQuietly) {
  const xcb_window_t window = other->Make();
  // From here on the id names no window. Each call must come back with its empty or false answer,
  // -1 for the process, rather than fail on the server's error.
  other->Destroy(window);
  EXPECT_FALSE(windows->IsWindow(window));
  EXPECT_FALSE(windows->IsVisible(window));
  EXPECT_EQ(windows->Caption(window), "");
  EXPECT_EQ(windows->ClassName(window), "");
  EXPECT_EQ(windows->Parent(window), kNoWindow);
  EXPECT_TRUE(windows->Descendants(window).empty());
  EXPECT_EQ(windows->OwnerProcessId(window), -1);
  EXPECT_FALSE(windows->Close(window));
  // Show returns nothing to check; it only has to come back and leave the connection usable for
  // the calls after it.
  windows->Show(window);
  EXPECT_FALSE(windows->TypeText(window, U"a"));
  EXPECT_FALSE(windows->IsWindow(kNoWindow));
}

}  // namespace
