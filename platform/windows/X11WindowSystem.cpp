#include "platform/windows/X11WindowSystem.h"

#include "platform/windows/Utf8.h"
#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11CompoundText.h"
#include "platform/windows/X11TypingWorker.h"
#include "platform/windows/X11ServerClock.h"
#include "platform/windows/X11WindowTree.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

template <typename T>
struct FreeReply {
  void operator()(T* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// How long a show waits for the window manager to map the window.
constexpr std::chrono::milliseconds kShowWait{1000};

// _NET_ACTIVE_WINDOW's source indication for a program acting on the user's behalf.
constexpr uint32_t kSourceUserAction = 2;

class X11WindowSystem final : public WindowSystem {
 public:
  X11WindowSystem(xcb_connection_t* connection, xcb_screen_t* screen, const std::string& display)
      : owned_(connection), connection_(connection), root_(screen->root),
        atoms_(InternX11Atoms(connection)), tree_(connection, screen->root, atoms_),
        typing_(display), clock_(connection, screen->root, atoms_.clock) {}
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  WindowHandle FindWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& caption) override {
    for (WindowHandle window : TopLevelWindows()) {
      if (className && ClassName(window) != *className) continue;
      if (caption && Caption(window) != *caption) continue;
      return window;
    }
    return kNoWindow;
  }

  std::vector<WindowHandle> TopLevelWindows() override {
    Discard();
    return tree_.TopLevelWindows();
  }

  std::vector<WindowHandle> Descendants(WindowHandle window) override {
    Discard();
    std::vector<WindowHandle> out;
    AppendDescendants(window, out);
    return out;
  }

  std::string Caption(WindowHandle window) override {
    std::string text;
    if (ReadProperty(window, atoms_.netWmName, atoms_.utf8String, &text)) {
      return TruncateUtf8(text, kMaxCaptionBytes);
    }
    xcb_atom_t type = XCB_ATOM_NONE;
    if (ReadProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, &text, &type)) {
      if (type == XCB_ATOM_STRING) text = Latin1ToUtf8(text);
      if (type == atoms_.compoundText) text = CompoundTextToUtf8(text);
      return TruncateUtf8(text, kMaxCaptionBytes);
    }
    return std::string();
  }

  std::string ClassName(WindowHandle window) override {
    std::string value;
    if (!ReadProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, &value)) return std::string();
    // "instance\0class\0": the class is the second part.
    const std::size_t split = value.find('\0');
    if (split == std::string::npos) return std::string();
    std::string name = value.substr(split + 1);
    if (const std::size_t end = name.find('\0'); end != std::string::npos) name.resize(end);
    return TruncateUtf8(Latin1ToUtf8(name), kMaxCaptionBytes);
  }

  WindowHandle Parent(WindowHandle window) override {
    if (tree_.IsTopLevel(window)) return kNoWindow;
    const xcb_window_t parent = tree_.ParentOf(window);
    return parent == XCB_WINDOW_NONE ? kNoWindow : parent;
  }

  bool IsWindow(WindowHandle window) override {
    if (window == kNoWindow) return false;
    Reply<xcb_get_window_attributes_reply_t> attributes(Attributes(window));
    return attributes != nullptr;
  }

  bool IsVisible(WindowHandle window) override { return tree_.IsViewable(window); }

  void Show(WindowHandle window) override {
    if (!IsWindow(window)) return;
    const bool topLevel = tree_.IsTopLevel(window);
    xcb_map_window(connection_, window);
    Sync();
    if (!topLevel) return;
    // A window manager maps the window in its own time; until it has, the
    // window would read as hidden.
    if (WaitUntil([&] { return tree_.IsViewable(window) || !IsWindow(window); }, kShowWait)) {
      xcb_delete_property(connection_, window, atoms_.hiddenByUs);
      Sync();
    }
  }

  void Hide(WindowHandle window) override {
    if (!IsWindow(window)) return;
    if (tree_.IsTopLevel(window)) {
      // Marked first: the manager takes WM_STATE away before it gives the
      // window back to the root, and the window must be found all along.
      const uint32_t hidden = 1;
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atoms_.hiddenByUs,
                          XCB_ATOM_CARDINAL, 32, 1, &hidden);
    }
    const bool managed = tree_.HasWmState(window);
    xcb_unmap_window(connection_, window);
    if (managed) {
      // The withdrawal a window manager expects (ICCCM 4.1.4).
      xcb_unmap_notify_event_t notice{};
      notice.response_type = XCB_UNMAP_NOTIFY;
      notice.event = root_;
      notice.window = window;
      SendEvent(root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                &notice);
    }
    Sync();
  }

  void BringToForeground(WindowHandle window) override {
    if (!IsWindow(window)) return;
    if (WindowManagerSupports(atoms_.netActiveWindow)) {
      // Managers weigh an activation by its source and its time: without a
      // real time, they leave the focus where it is.
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = window;
      message.type = atoms_.netActiveWindow;
      message.data.data32[0] = kSourceUserAction;
      message.data.data32[1] = clock_.Now();
      message.data.data32[2] = XCB_WINDOW_NONE;  // none of our windows is active
      SendEvent(root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                &message);
    } else {
      const uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
      SetFocus(window);
    }
    Sync();
  }

  void SetFocus(WindowHandle window) override {
    if (!IsWindow(window)) return;
    // An unmapped window cannot take the focus; the server's refusal is dropped.
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    Sync();
  }

  bool TypeText(WindowHandle window, std::u32string_view text) override {
    return StartTyping(window, text) && typing_.Wait() == TypingOutcome::kTyped;
  }

  bool StartTyping(WindowHandle window, std::u32string_view text) override {
    if (!IsWindow(window)) return false;
    // A real time: receivers take it as the user's last action, and one of
    // 0 keeps window managers from focusing them when they are shown again.
    return typing_.Start(window, std::u32string(text), clock_.Now());
  }

  TypingOutcome TypingResult() override { return typing_.Result(); }

  bool Close(WindowHandle window) override {
    if (!IsWindow(window)) return false;
    if (TakesDeleteWindow(window)) {
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = window;
      message.type = atoms_.wmProtocols;
      message.data.data32[0] = atoms_.wmDeleteWindow;
      message.data.data32[1] = XCB_CURRENT_TIME;
      SendEvent(window, XCB_EVENT_MASK_NO_EVENT, &message);
    } else {
      // A window that does not take part in the protocol goes, as an
      // unhandled close does elsewhere.
      xcb_destroy_window(connection_, window);
    }
    Sync();
    return true;
  }

  // The server knows the process behind each local connection; _NET_WM_PID
  // is only what a program says of itself, so it is not taken for this.
  int OwnerProcessId(WindowHandle window) override {
    if (!IsWindow(window)) return -1;
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
        connection_, xcb_res_query_client_ids(connection_, 1, &spec), nullptr));
    if (!reply) return -1;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
      if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
      if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
      const uint32_t pid = *xcb_res_client_id_value_value(it.data);
      if (pid > 0 && pid <= 0x7fffffff) return static_cast<int>(pid);
    }
    return -1;
  }

 private:
  // Errors of requests whose outcome nobody waits for land in the event
  // queue; nothing here reads events, so they are dropped.
  void Discard() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  void Sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    Discard();
  }

  // Polls the condition until it holds or the time is up; whether it held.
  static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  template <typename Event>
  void SendEvent(xcb_window_t destination, uint32_t mask, const Event* event) {
    char buffer[32] = {};
    static_assert(sizeof(Event) <= sizeof buffer);
    std::memcpy(buffer, event, sizeof(Event));
    xcb_send_event(connection_, 0, destination, mask, buffer);
  }

  xcb_get_window_attributes_reply_t* Attributes(WindowHandle window) {
    return xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
  }

  xcb_get_property_reply_t* GetProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    if (property == XCB_ATOM_NONE) return nullptr;
    return xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr);
  }

  bool ReadProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::string* out,
                    xcb_atom_t* typeOut = nullptr) {
    Reply<xcb_get_property_reply_t> reply(GetProperty(window, property, type));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return false;
    // A property of another type comes back with its type and no value.
    if (type != XCB_ATOM_ANY && reply->type != type) return false;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    out->assign(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    if (typeOut) *typeOut = reply->type;
    return true;
  }

  void AppendDescendants(xcb_window_t window, std::vector<WindowHandle>& out) {
    for (xcb_window_t child : tree_.Children(window)) {
      out.push_back(child);
      AppendDescendants(child, out);
    }
  }

  bool AtomListHas(xcb_window_t window, xcb_atom_t property, xcb_atom_t wanted) {
    Reply<xcb_get_property_reply_t> reply(GetProperty(window, property, XCB_ATOM_ATOM));
    if (!reply || reply->format != 32 || wanted == XCB_ATOM_NONE) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
  }

  bool WindowManagerSupports(xcb_atom_t atom) { return AtomListHas(root_, atoms_.netSupported, atom); }
  bool TakesDeleteWindow(xcb_window_t window) {
    return AtomListHas(window, atoms_.wmProtocols, atoms_.wmDeleteWindow);
  }

  struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
  };
  // First, so that it closes after the members that still speak over it.
  std::unique_ptr<xcb_connection_t, Disconnect> owned_;
  xcb_connection_t* connection_;
  xcb_window_t root_;
  X11Atoms atoms_;
  X11WindowTree tree_;
  X11TypingWorker typing_;  // its thread speaks over a connection of its own
  X11ServerClock clock_;
};

}  // namespace

std::unique_ptr<WindowSystem> OpenX11WindowSystem(const std::string& display, std::string* error) {
  int screenNumber = 0;
  xcb_connection_t* connection =
      xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    if (error) *error = "cannot open the X display";
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(connection);
    if (error) *error = "the X display has no such screen";
    return nullptr;
  }
  return std::make_unique<X11WindowSystem>(connection, it.data, display);
}
