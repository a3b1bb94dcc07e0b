// The X server of a test's own: one per object, each gone with its object.
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Puts $DISPLAY back as the test found it.
class DisplayVariable {
 public:
  DisplayVariable() {
    if (const char* value = std::getenv("DISPLAY")) saved_ = value;
  }
  ~DisplayVariable() {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
    else unsetenv("DISPLAY");
  }

 private:
  std::optional<std::string> saved_;
};

bool DisplayAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

TEST(PrivateXServer, EachOneServesItsDisplayAndTakesItAwayWhenItGoes) {
  DisplayVariable display;
  unsetenv("DISPLAY");
  for (int round = 1; round <= 2; ++round) {
    PrivateXServer server;
    std::string why;
    ASSERT_TRUE(server.Ensure(&why)) << why;
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    EXPECT_TRUE(DisplayAnswers()) << "round " << round;
  }
  EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
}

// Whether a window manager has announced itself on the root window.
bool WindowManagerAnnounced() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(sizeof name - 1), name),
      nullptr);
  xcb_get_property_reply_t* check =
      atom ? xcb_get_property_reply(
                 connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                 nullptr)
           : nullptr;
  const bool announced = check && xcb_get_property_value_length(check) == 4;
  std::free(check);
  std::free(atom);
  xcb_disconnect(connection);
  return announced;
}

TEST(PrivateXServer, StartsTheWindowManagerAskedForOrSaysWhyNot) {
  DisplayVariable display;
  unsetenv("DISPLAY");
  std::string why;
  {
    PrivateXServer server({.windowManager = "openbox"});
    ASSERT_TRUE(server.Ensure(&why)) << why;
    EXPECT_TRUE(WindowManagerAnnounced());
  }
  PrivateXServer unknown({.windowManager = "orv-no-such-manager"});
  EXPECT_FALSE(unknown.Ensure(&why));
  EXPECT_EQ(why, "unknown window manager orv-no-such-manager");
  EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
}

TEST(PrivateXServer, KeepsTheDisplayAlreadyNamed) {
  DisplayVariable display;
  setenv("DISPLAY", ":4242", 1);
  {
    PrivateXServer server;
    std::string why;
    EXPECT_TRUE(server.Ensure(&why)) << why;
  }
  EXPECT_STREQ(std::getenv("DISPLAY"), ":4242");
}

// The owner of a selection, or XCB_WINDOW_NONE.
xcb_window_t SelectionOwner(const std::string& name) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  xcb_window_t owner = XCB_WINDOW_NONE;
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  if (atom) {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    if (reply) owner = reply->owner;
    free(reply);
  }
  free(atom);
  xcb_disconnect(connection);
  return owner;
}

TEST(PrivateXServer, DesktopHasItsWindowManagerAndTrayHostOnAServerOfItsOwn) {
  DisplayVariable display;
  setenv("DISPLAY", ":4242", 1);
  {
    XServerOptions options;
    options.windowManager = "openbox";
    options.trayHost = true;
    options.ownServer = true;
    PrivateXServer server(options);
    std::string why;
    ASSERT_TRUE(server.Ensure(&why)) << why;
    EXPECT_STRNE(std::getenv("DISPLAY"), ":4242");
    EXPECT_NE(SelectionOwner("WM_S0"), static_cast<xcb_window_t>(XCB_WINDOW_NONE)) << "Openbox manages screen 0";
    EXPECT_NE(SelectionOwner("_NET_SYSTEM_TRAY_S0"), static_cast<xcb_window_t>(XCB_WINDOW_NONE));
  }
  EXPECT_STREQ(std::getenv("DISPLAY"), ":4242");
}

}  // namespace
