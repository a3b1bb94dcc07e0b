// Typing into the programs of a desktop (aolsim, a GTK entry, a Qt line
// edit) on a server whose spare keycodes are few, and whose layout changes.

#include "platform/windows/Utf8.h"
#include "platform/windows/X11Keyboard.h"
#include "platform/windows/X11WindowSystem.h"
#include "tests/platform/windows/Probes.h"
#include "tests/platform/windows/X11DesktopTest.h"
#include "tests/support/Command.h"
#include "tests/support/WaitFor.h"
#include "tests/testbed/aolsim/AolsimHarness.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

namespace {

// A program with a text field: where to type, and what the field held when
// Enter came.
class Receiver {
 public:
  virtual ~Receiver() = default;
  virtual WindowHandle Field() = 0;
  virtual std::string TextAtEnter(int enter) = 0;  // the enter-th Enter, from 1
  virtual int Pid() = 0;
};

class ProbeReceiver final : public Receiver {
 public:
  explicit ProbeReceiver(Probe probe) : probe_(std::move(probe)) {}
  WindowHandle Field() override { return probe_.window; }
  int Pid() override { return probe_.process->pid(); }
  std::string TextAtEnter(int enter) override {
    std::optional<std::string> line;
    for (; entersRead_ < enter; ++entersRead_) {
      line = probe_.process->ReadLine("enter", std::chrono::seconds(10));
      if (!line) return "(no Enter)";
    }
    return line && line->size() > 6 ? line->substr(6) : std::string();
  }

 private:
  Probe probe_;
  int entersRead_ = 0;
};

class AolsimReceiver final : public Receiver {
 public:
  // A password no test types: the sign-on window stays for every text.
  AolsimReceiver() {
    ChildOptions options;
    options.quiet = true;
    process_.Start({AolsimFolder() + "/aolsim", "--log", log_.Path(), "-njean", "--password-is",
                    "jamais tapé"},
                   options, nullptr);
  }
  int Pid() override { return process_.pid(); }
  const AolsimLogFile& Log() const { return log_; }
  WindowHandle Field() override {
    std::unique_ptr<WindowSystem> windows = OpenX11WindowSystem("", nullptr);
    WindowHandle field = kNoWindow;
    WaitFor([&] {
      const WindowHandle frame = windows->FindWindow(std::string("AOL Frame25"), std::nullopt);
      for (WindowHandle w : frame ? windows->Descendants(frame) : std::vector<WindowHandle>{}) {
        if (windows->ClassName(w) == "_AOL_Edit") field = w;
      }
      return field != kNoWindow;
    });
    return field;
  }
  std::string TextAtEnter(int enter) override {
    std::string text;
    int enters = 0;
    WaitFor([&] {
      text.clear();
      enters = 0;
      for (const std::string& key : log_.Keys()) {
        if (key == "enter") {
          if (++enters == enter) return true;
          text.clear();
        } else {
          text += key.substr(6);
        }
      }
      return false;
    });
    return enters == enter ? text : "(no Enter)";
  }

 private:
  AolsimLogFile log_;
  ChildProgram process_;
};

std::unique_ptr<Receiver> StartReceiver(const std::string& name) {
  if (name == "gtk") return std::make_unique<ProbeReceiver>(StartGtkEntry("GtkProbe", "GTK"));
  if (name == "qt") return std::make_unique<ProbeReceiver>(StartQtLineEdit("Qt"));
  return std::make_unique<AolsimReceiver>();
}

class X11TypingTest : public X11DesktopTest, public testing::WithParamInterface<const char*> {
 protected:
  // The Return makes the receiver report what its field holds and start the next text from
  // nothing.
  bool Type(WindowHandle field, const std::string& text) {
    return windows->TypeText(field, DecodeUtf8(text) + U'\r');
  }

  // Leaves the server this many spare keycodes, as a desktop whose other
  // programs hold the rest.
  void LeaveSpareKeycodes(std::size_t count) {
    std::vector<uint8_t> spare = other->SpareKeycodes();
    // With fewer spare keycodes than asked for, the resize below would pad the list with keycode
    // 0.
    ASSERT_GE(spare.size(), count);
    spare.resize(count);
    other->TakeSpareKeycodesBut(spare);
  }

  bool SetLayout(const std::string& layout) {
    return RunProgram({"setxkbmap", layout});
  }
};

// 200 characters, 35 of them missing from the keymap, 12 of those distinct.
std::string LongText() {
  const char* rare[] = {"Ω", "ø", "ß", "€", "œ", "æ", "ÿ", "Ж", "ł", "ñ", "Σ", "ü"};
  std::string text;
  for (int i = 0; i < 200; ++i) {
    if (i % 6 == 3 && i / 6 < 35) {
      // Steps of five through twelve entries reach each one before any repeats: i = 3, 9, 15, 21
      // take entries 0, 5, 10, 3.
      text += rare[(i / 6 * 5) % 12];
    } else {
      text += static_cast<char>('a' + (i * 7) % 26);
    }
  }
  return text;
}

TEST_P(X11TypingTest, FewSpareKeycodesStillTypeEveryCharacterRight) {
  // The long text has twelve distinct characters the keymap lacks, too many for two keycodes at
  // once, so keycodes must change meaning midway without spoiling keys already sent.
  LeaveSpareKeycodes(2);
  std::unique_ptr<Receiver> receiver = StartReceiver(GetParam());
  const WindowHandle field = receiver->Field();
  ASSERT_NE(field, kNoWindow) << GetParam() << " did not come up";
  const std::string texts[] = {"ΩøßΩ", "sésame €Ω", LongText()};
  int enter = 0;
  for (const std::string& text : texts) {
    ASSERT_TRUE(Type(field, text));
    // One receiver serves all the texts, so the second text is its Enter 2.
    EXPECT_EQ(receiver->TextAtEnter(++enter), text);
  }
}

TEST_P(X11TypingTest, FollowsTheLayoutTheDesktopSwitchesTo) {
  std::unique_ptr<Receiver> receiver = StartReceiver(GetParam());
  const WindowHandle field = receiver->Field();
  ASSERT_NE(field, kNoWindow) << GetParam() << " did not come up";
  // The same text under "us" and then "fr" needs other keys, as a and q trade places and the
  // digits need Shift. A plan kept from the earlier layout would type the wrong letters. The last
  // step needs é, which "us" has no key for.
  const std::pair<const char*, std::string> steps[] = {
      {"us", "azerty 123 @"}, {"fr", "azerty 123 @"}, {"us", "sésame 2"}};
  int enter = 0;
  for (const auto& [layout, text] : steps) {
    SCOPED_TRACE(layout);
    ASSERT_TRUE(SetLayout(layout));
    ASSERT_TRUE(Type(field, text));
    EXPECT_EQ(receiver->TextAtEnter(++enter), text);
  }
}

// A receiver busy when its keys come (stopped, then let go on) reads them
// with the keyboard map as it is then: each borrowed keycode is held until
// it has read the keys sent with it, and the caller never waits meanwhile.
TEST_P(X11TypingTest, AReceiverStoppedWhenItsKeysComeStillGetsEveryCharacterRight) {
  using namespace std::chrono_literals;
  const struct {
    const char* layout;
    std::chrono::milliseconds stopped;
    std::string text;
  } cases[] = {
      {"fr", 150ms, "Ωabc"}, {"fr", 300ms, "ΩЖщγ¶€£œxy"}, {"fr", 1000ms, "sésame €Ω 12"},
      {"de", 150ms, "ΩЖщγ¶€£œxy"}, {"de", 300ms, "Ωabc @ zäöü"}, {"de", 1000ms, "ΩЖщγ¶€£œxy"},
  };
  std::unique_ptr<Receiver> receiver = StartReceiver(GetParam());
  const WindowHandle field = receiver->Field();
  ASSERT_NE(field, kNoWindow) << GetParam() << " did not come up";
  int enter = 0;
  for (const auto& busy : cases) {
    SCOPED_TRACE(std::string(busy.layout) + ", stopped " + std::to_string(busy.stopped.count()) + " ms");
    ASSERT_TRUE(SetLayout(busy.layout));
    LeaveSpareKeycodes(2);  // the layout's map has them all again
    ASSERT_EQ(kill(receiver->Pid(), SIGSTOP), 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(windows->StartTyping(field, DecodeUtf8(busy.text) + U'\r'));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 100ms) << "the caller does not wait";
    std::this_thread::sleep_for(busy.stopped);  // the receiver's stop, then it goes on
    EXPECT_EQ(windows->TypingResult(), TypingOutcome::kUnderWay);
    ASSERT_EQ(kill(receiver->Pid(), SIGCONT), 0);
    ASSERT_TRUE(WaitFor([&] { return windows->TypingResult() != TypingOutcome::kUnderWay; }, 10s));
    EXPECT_EQ(windows->TypingResult(), TypingOutcome::kTyped);
    EXPECT_EQ(receiver->TextAtEnter(++enter), busy.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Receivers, X11TypingTest, testing::Values("aolsim", "gtk", "qt"));

// Past the bound the text is reported as not read, and its last key (the
// password's Enter) never goes: a wrong password is not sent in its place.
TEST_F(X11TypingTest, AReceiverStoppedPastTheBoundIsReportedAndGetsNoEnter) {
  LeaveSpareKeycodes(2);
  AolsimReceiver aolsim;
  const WindowHandle field = aolsim.Field();
  ASSERT_NE(field, kNoWindow);
  ASSERT_EQ(kill(aolsim.Pid(), SIGSTOP), 0);
  ASSERT_TRUE(windows->StartTyping(field, U"Ωabc\r"));
  ASSERT_TRUE(WaitFor([&] { return windows->TypingResult() != TypingOutcome::kUnderWay; },
                      X11Keyboard::kReadBound + std::chrono::seconds(5)));
  EXPECT_EQ(windows->TypingResult(), TypingOutcome::kNotRead);
  ASSERT_EQ(kill(aolsim.Pid(), SIGCONT), 0);
  const auto keys = [&] { return aolsim.Log().Keys(); };
  ASSERT_TRUE(WaitFor([&] { return keys().size() >= 3; })) << "what was sent, read late";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // anything more it would have read
  for (const std::string& key : keys()) EXPECT_NE(key, "enter");
  EXPECT_TRUE(windows->TypeText(field, U"abc\r")) << "a text the map makes needs no answer";
}

// Without the ping protocol nothing tells when a borrowed keycode may go
// back: such a text is not typed at all; one the map makes is.
TEST_F(X11TypingTest, AReceiverThatTakesNoPingGetsOnlyWhatTheMapMakes) {
  const xcb_window_t window = other->Make();
  windows->SetFocus(window);
  EXPECT_FALSE(windows->TypeText(window, U"Ω"));
  EXPECT_EQ(windows->TypingResult(), TypingOutcome::kNotTyped);
  EXPECT_TRUE(windows->TypeText(window, U"ab"));
}


// The server's keyboard description, as xkbcomp writes it out.
std::string KeyboardDescription() {
  // Messages are left out of the output, as a warning in one of two descriptions would look like a
  // changed map.
  return RunCommand({"xkbcomp", "-xkb", std::getenv("DISPLAY"), "-"}, {.errorsInOutput = false})
      .output;
}

TEST_F(X11TypingTest, BorrowedKeycodesAreGivenBackAndNothingElseOfTheMapChanges) {
  AolsimReceiver aolsim;
  const WindowHandle field = aolsim.Field();
  ASSERT_NE(field, kNoWindow);
  const std::string before = KeyboardDescription();
  // Two failed runs would give equal outputs too, so this makes sure a real description was read.
  ASSERT_NE(before.find("xkb_symbols"), std::string::npos);
  // More distinct characters than the server has spare keycodes, each text
  // typed by a connection of its own, as by the program's runs.
  const std::string texts[] = {"sésame", "ΩΣΔΘΛΞ", "жзийкл", "ñçàèùâ", "łńśźżę", "αβγδεζ", "sésame"};
  int enter = 0;
  for (const std::string& text : texts) {
    // The new connection is opened before the old one is closed by the assignment.
    windows = OpenX11WindowSystem("", nullptr);
    ASSERT_TRUE(Type(field, text)) << text;
    EXPECT_EQ(aolsim.TextAtEnter(++enter), text);
  }
  EXPECT_EQ(KeyboardDescription(), before);
}

TEST_F(X11TypingTest, ChangesTheMapOnceForWhatATextNeedsAndOnceToGiveItBack) {
  AolsimReceiver aolsim;
  const WindowHandle field = aolsim.Field();
  ASSERT_NE(field, kNoWindow);
  // Each change makes a window manager regrab its key bindings.
  const std::string text = "ΩΣΔΘΛΞжзийклñçàèùâł-ΩΣΔ";
  // Called for its effect: changes made before the typing must not be in the count below.
  other->KeyboardMapChanges();
  ASSERT_TRUE(Type(field, text));
  EXPECT_EQ(aolsim.TextAtEnter(1), text);
  // One change lends keycodes to all 19 distinct characters, the repeated ΩΣΔ adding none, and one
  // gives them back.
  EXPECT_EQ(other->KeyboardMapChanges(), 2);
}

TEST_F(X11TypingTest, ATextTheKeyboardCannotMakeIsRefusedWhole) {
  LeaveSpareKeycodes(0);
  AolsimReceiver aolsim;
  const WindowHandle field = aolsim.Field();
  ASSERT_NE(field, kNoWindow);
  EXPECT_FALSE(Type(field, "abΩ"));
  EXPECT_TRUE(Type(field, "abc"));
  // This also shows that nothing of the refused text was sent: a leaked "ab" would make the first
  // Enter read "ababc".
  EXPECT_EQ(aolsim.TextAtEnter(1), "abc");
}

TEST_F(X11TypingTest, TypingIntoAHiddenWindowStillReachesIt) {
  AolsimReceiver aolsim;
  const WindowHandle field = aolsim.Field();
  ASSERT_NE(field, kNoWindow);
  windows->Hide(windows->FindWindow(std::string("AOL Frame25"), std::nullopt));
  // The X server refuses the input focus to a window that is not viewable, so the typing below
  // cannot count on this call having moved it.
  windows->SetFocus(field);
  ASSERT_TRUE(Type(field, "ô"));
  EXPECT_EQ(aolsim.TextAtEnter(1), "ô");
}

}  // namespace
