// The X server backend against windows that the test itself makes on a
// private Xvfb, read and driven through a second connection.

#include "platform/windows/X11Keyboard.h"
#include "platform/windows/X11WindowSystem.h"
#include "platform/windows/Utf8.h"
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The other program: a connection of its own that makes windows and reads
// the events they receive.
class OtherProgram {
 public:
  OtherProgram() {
    connection_ = xcb_connect(nullptr, nullptr);
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    keySymbols_ = xcb_key_symbols_alloc(connection_);
  }
  ~OtherProgram() {
    xcb_key_symbols_free(keySymbols_);
    xcb_disconnect(connection_);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  xcb_window_t Make(xcb_window_t parent = XCB_WINDOW_NONE, bool map = true) {
    const xcb_window_t window = xcb_generate_id(connection_);
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window,
                      parent == XCB_WINDOW_NONE ? screen_->root : parent, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, &mask);
    if (map) xcb_map_window(connection_, window);
    Sync();
    return window;
  }
  void SetText(xcb_window_t window, const char* property, const char* type, const std::string& value) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 8,
                        static_cast<uint32_t>(value.size()), value.data());
    Sync();
  }
  void SetClass(xcb_window_t window, const std::string& className) {
    SetText(window, "WM_CLASS", "STRING", std::string("inst\0", 5) + className + '\0');
  }
  void TakeDeleteWindow(xcb_window_t window) {
    const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("WM_PROTOCOLS"),
                        XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    Sync();
  }
  // Takes the window manager's part: redirects the root's structure requests
  // and offers _NET_ACTIVE_WINDOW.
  bool BecomeWindowManager() {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask));
    std::free(error);
    const xcb_atom_t active = Atom("_NET_ACTIVE_WINDOW");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, screen_->root, Atom("_NET_SUPPORTED"),
                        XCB_ATOM_ATOM, 32, 1, &active);
    Sync();
    return error == nullptr;
  }
  // A client window inside a frame, as a reparenting manager keeps it.
  xcb_window_t ManagedClient(xcb_window_t* frameOut) {
    const xcb_window_t frame = Make();
    const xcb_window_t client = Make();
    const uint32_t state[2] = {1, 0};  // NormalState
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, client, Atom("WM_STATE"), Atom("WM_STATE"),
                        32, 2, state);
    xcb_reparent_window(connection_, client, frame, 0, 0);
    Sync();
    *frameOut = frame;
    return client;
  }
  // The manager's view: which requests reached it for the window.
  struct ManagerSaw {
    bool activateRequest = false;
    bool withdrawNotice = false;
  };
  ManagerSaw ManagerEvents(xcb_window_t client) {
    ManagerSaw saw;
    while (xcb_generic_event_t* event = NextEvent()) {
      const int type = event->response_type & 0x7f;
      const bool sent = (event->response_type & 0x80) != 0;
      if (type == XCB_CLIENT_MESSAGE) {
        auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        saw.activateRequest = saw.activateRequest ||
                              (message->window == client && message->type == Atom("_NET_ACTIVE_WINDOW"));
      } else if (type == XCB_UNMAP_NOTIFY && sent) {
        saw.withdrawNotice = saw.withdrawNotice ||
                             reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == client;
      }
      std::free(event);
    }
    return saw;
  }
  void Destroy(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    Sync();
  }
  // Characters of the key presses received so far, as UTF-8; Enter as "\r".
  std::string TypedText(xcb_window_t window) {
    std::string text;
    while (xcb_generic_event_t* event = NextEvent()) {
      const int type = event->response_type & 0x7f;
      if (type == XCB_MAPPING_NOTIFY) {
        xcb_refresh_keyboard_mapping(keySymbols_, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
      } else if (type == XCB_KEY_PRESS) {
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        const int column = (key->state & XCB_MOD_MASK_SHIFT) ? 1 : 0;
        if (key->event == window) {
          AppendUtf8(text, CharacterOfKeysym(xcb_key_symbols_get_keysym(keySymbols_, key->detail, column)));
        }
      }
      std::free(event);
    }
    return text;
  }
  // Whether a WM_DELETE_WINDOW request arrived for the window.
  bool AskedToClose(xcb_window_t window) {
    bool asked = false;
    while (xcb_generic_event_t* event = NextEvent()) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        asked = asked || (message->window == window && message->data.data32[0] == Atom("WM_DELETE_WINDOW"));
      }
      std::free(event);
    }
    return asked;
  }

 private:
  xcb_generic_event_t* NextEvent() {
    Sync();
    return xcb_poll_for_event(connection_);
  }
  void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
  }

  xcb_connection_t* connection_;
  xcb_screen_t* screen_;
  xcb_key_symbols_t* keySymbols_;
};

class X11WindowSystemTest : public testing::Test {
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

TEST_F(X11WindowSystemTest, FindsTopLevelWindowsByClassCaptionOrBoth) {
  const xcb_window_t first = other->Make();
  other->SetClass(first, "AOL Frame25");
  other->SetText(first, "_NET_WM_NAME", "UTF8_STRING", "America Online");
  const xcb_window_t second = other->Make();
  other->SetClass(second, "AOL Modal");
  other->SetText(second, "WM_NAME", "STRING", "La connexion a \xE9" "chou\xE9");  // Latin-1

  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), first);
  EXPECT_EQ(windows->FindWindow(std::nullopt, std::string("La connexion a échoué")), second);
  EXPECT_EQ(windows->FindWindow(std::string("AOL Modal"), std::string("America Online")), kNoWindow);
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame"), std::nullopt), kNoWindow);
  EXPECT_EQ(windows->ClassName(second), "AOL Modal");
  const std::vector<WindowHandle> top = windows->TopLevelWindows();
  ASSERT_GE(top.size(), 2u);
  EXPECT_EQ(top[0], second);  // topmost first
  EXPECT_EQ(top[1], first);
}

TEST_F(X11WindowSystemTest, NetWmNameOfAnotherTypeGivesWayToWmName) {
  // The server answers a request for the wrong type with an empty value.
  const xcb_window_t window = other->Make();
  other->SetText(window, "_NET_WM_NAME", "STRING", "ignored");
  other->SetText(window, "WM_NAME", "STRING", "Connexion");
  EXPECT_EQ(windows->Caption(window), "Connexion");
}

TEST_F(X11WindowSystemTest, CaptionIsCutTo255BytesOnACharacterBoundary) {
  const xcb_window_t window = other->Make();
  std::string caption(254, 'a');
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
  EXPECT_EQ(windows->Descendants(frame),
            (std::vector<WindowHandle>{signOn, notice, field, welcome}));
  EXPECT_EQ(windows->Parent(field), signOn);
  EXPECT_EQ(windows->Parent(frame), kNoWindow);
}

TEST_F(X11WindowSystemTest, HideAndShowMapTheWindow) {
  const xcb_window_t frame = other->Make();
  const xcb_window_t child = other->Make(frame);
  EXPECT_TRUE(windows->IsVisible(frame));
  windows->Hide(frame);
  EXPECT_FALSE(windows->IsVisible(frame));
  EXPECT_FALSE(windows->IsVisible(child));
  windows->Show(frame);
  EXPECT_TRUE(windows->IsVisible(child));
  windows->BringToForeground(frame);
  EXPECT_EQ(windows->TopLevelWindows().front(), frame);
}

TEST_F(X11WindowSystemTest, UnderAWindowManagerFramesAreSeenThroughAndRequestsGoToIt) {
  ASSERT_TRUE(other->BecomeWindowManager());
  xcb_window_t frame = XCB_WINDOW_NONE;
  const xcb_window_t client = other->ManagedClient(&frame);
  other->SetClass(client, "AOL Frame25");
  EXPECT_EQ(windows->FindWindow(std::string("AOL Frame25"), std::nullopt), client);
  EXPECT_EQ(windows->Parent(client), kNoWindow);
  const std::vector<WindowHandle> top = windows->TopLevelWindows();
  EXPECT_EQ(std::count(top.begin(), top.end(), frame), 0);
  other->ManagerEvents(client);  // what the set-up caused

  windows->BringToForeground(client);
  windows->Hide(client);
  const OtherProgram::ManagerSaw saw = other->ManagerEvents(client);
  EXPECT_TRUE(saw.activateRequest);
  EXPECT_TRUE(saw.withdrawNotice);
}

TEST_F(X11WindowSystemTest, TypesOneKeyPerCharacterIncludingOnesTheKeymapLacks) {
  const xcb_window_t frame = other->Make();
  const xcb_window_t field = other->Make(frame);
  windows->SetFocus(field);
  for (char32_t c : DecodeUtf8("aZ9 @é€œ")) windows->TypeCharacter(field, c);
  windows->TypeEnter(field);
  EXPECT_EQ(other->TypedText(field), "aZ9 @é€œ\r");
  // Typing into a hidden window still reaches it.
  windows->Hide(frame);
  windows->SetFocus(field);
  windows->TypeCharacter(field, U'ô');
  EXPECT_EQ(other->TypedText(field), "ô");
}

TEST_F(X11WindowSystemTest, CloseAsksWindowsThatTakeTheProtocolAndDestroysTheOthers) {
  const xcb_window_t polite = other->Make();
  other->TakeDeleteWindow(polite);
  EXPECT_TRUE(windows->Close(polite));
  EXPECT_TRUE(other->AskedToClose(polite));
  EXPECT_TRUE(windows->IsWindow(polite));
  const xcb_window_t plain = other->Make();
  EXPECT_TRUE(windows->Close(plain));
  EXPECT_FALSE(windows->IsWindow(plain));
}

TEST_F(X11WindowSystemTest, OwnerIsTheProcessBehindTheConnectionNotWhatTheWindowClaims) {
  const xcb_window_t window = other->Make();
  other->SetText(window, "_NET_WM_PID", "CARDINAL", std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(windows->OwnerProcessId(window), getpid());
}

TEST_F(X11WindowSystemTest, GoneWindowsAreHandledQuietly) {
  const xcb_window_t window = other->Make();
  other->Destroy(window);
  EXPECT_FALSE(windows->IsWindow(window));
  EXPECT_FALSE(windows->IsVisible(window));
  EXPECT_EQ(windows->Caption(window), "");
  EXPECT_EQ(windows->ClassName(window), "");
  EXPECT_EQ(windows->Parent(window), kNoWindow);
  EXPECT_TRUE(windows->Descendants(window).empty());
  EXPECT_EQ(windows->OwnerProcessId(window), -1);
  EXPECT_FALSE(windows->Close(window));
  windows->Show(window);
  windows->TypeCharacter(window, U'a');
  EXPECT_FALSE(windows->IsWindow(kNoWindow));
}

}  // namespace
