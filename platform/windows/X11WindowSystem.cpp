#include "platform/windows/X11WindowSystem.h"

#include "platform/windows/Utf8.h"
#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11CompoundText.h"
#include "platform/windows/X11TypingWorker.h"
#include "platform/windows/X11ServerClock.h"
#include "platform/windows/X11TopLevelCache.h"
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
#include <unordered_map>
#include <utility>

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
        topLevels_(connection, screen->root, atoms_, tree_), typing_(display),
        clock_(connection, screen->root, atoms_.clock, [this](const xcb_generic_event_t& event) { Take(event); }) {}
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  WindowHandle FindWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& caption) override {
    const std::vector<WindowHandle> windows = TopLevelWindows();
    // Kept from one call to the next until the windows' properties change.
    if (className) KeepClasses(windows);
    if (caption) KeepCaptions(windows);
    for (WindowHandle window : windows) {
      const X11TopLevelCache::Texts& kept = topLevels_.TextsOf(window);
      if (className && kept.className != *className) continue;
      if (caption && kept.caption != *caption) continue;
      return window;
    }
    return kNoWindow;
  }

  std::vector<WindowHandle> TopLevelWindows() override {
    Sync();
    return topLevels_.TopLevelWindows([this] { Sync(); });
  }

  std::vector<WindowHandle> Descendants(WindowHandle window) override {
    Discard();
    // Asked a level of the tree at a time, then put in tree order.
    std::unordered_map<xcb_window_t, std::vector<xcb_window_t>> below;
    for (std::vector<xcb_window_t> level{window}; !level.empty();) {
      const std::vector<std::vector<xcb_window_t>> children = tree_.ChildrenOf(level);
      std::vector<xcb_window_t> next;
      for (std::size_t i = 0; i < level.size(); ++i) {
        next.insert(next.end(), children[i].begin(), children[i].end());
        below[level[i]] = children[i];
      }
      level = std::move(next);
    }
    std::vector<WindowHandle> out;
    AppendDescendants(window, below, out);
    return out;
  }

  std::string Caption(WindowHandle window) override {
    const CaptionCookies cookies = AskCaption(window);
    return CaptionFrom(cookies);
  }

  std::string ClassName(WindowHandle window) override { return ClassFrom(AskClass(window)); }

  WindowHandle Parent(WindowHandle window) override {
    if (IsTopLevel(window)) return kNoWindow;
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
    const bool topLevel = IsTopLevel(window);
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
    if (IsTopLevel(window)) {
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
  // The events read so far go to the kept top-level windows. Errors of
  // requests whose outcome nobody waits for land there too, and are dropped.
  void Discard() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      Take(*event);
      std::free(event);
    }
  }

  // A window a walk of the tree finds at the top (a client the manager is
  // still taking in among them), or a child of the root.
  bool IsTopLevel(WindowHandle window) {
    const std::vector<WindowHandle> top = TopLevelWindows();
    return std::find(top.begin(), top.end(), window) != top.end() || tree_.IsTopLevel(window);
  }

  void Take(const xcb_generic_event_t& event) {
    if (event.response_type != 0) topLevels_.Handle(event);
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

  xcb_get_property_cookie_t AskProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    return xcb_get_property(connection_, 0, window, property, type, 0, 1024);
  }

  // The text of a property's reply, with its type; none when it has no text
  // of the type asked for.
  std::optional<std::string> TextOf(xcb_get_property_cookie_t cookie, xcb_atom_t type,
                                    xcb_atom_t* typeOut = nullptr) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    return TextOf(reply.get(), type, typeOut);
  }
  static std::optional<std::string> TextOf(xcb_get_property_reply_t* reply, xcb_atom_t type,
                                           xcb_atom_t* typeOut = nullptr) {
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
    // A property of another type comes back with its type and no value.
    if (type != XCB_ATOM_ANY && reply->type != type) return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    if (typeOut) *typeOut = reply->type;
    return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }

  // A caption is _NET_WM_NAME, else WM_NAME: both are asked at once.
  struct CaptionCookies {
    xcb_get_property_cookie_t netWmName;
    xcb_get_property_cookie_t wmName;
  };
  CaptionCookies AskCaption(xcb_window_t window) {
    return {AskProperty(window, atoms_.netWmName, atoms_.utf8String),
            AskProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY)};
  }
  std::string CaptionFrom(const CaptionCookies& cookies) {
    std::optional<std::string> text = TextOf(cookies.netWmName, atoms_.utf8String);
    // WM_NAME's reply is read even when unused: xcb's discarding upsets the thread sanitizer.
    Reply<xcb_get_property_reply_t> wmName(xcb_get_property_reply(connection_, cookies.wmName, nullptr));
    if (text) return TruncateUtf8(*text, kMaxCaptionBytes);
    xcb_atom_t type = XCB_ATOM_NONE;
    text = TextOf(wmName.get(), XCB_ATOM_ANY, &type);
    if (!text) return std::string();
    if (type == XCB_ATOM_STRING) *text = Latin1ToUtf8(*text);
    if (type == atoms_.compoundText) *text = CompoundTextToUtf8(*text);
    return TruncateUtf8(*text, kMaxCaptionBytes);
  }

  xcb_get_property_cookie_t AskClass(xcb_window_t window) {
    return AskProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
  }
  std::string ClassFrom(xcb_get_property_cookie_t cookie) {
    const std::optional<std::string> value = TextOf(cookie, XCB_ATOM_STRING);
    if (!value) return std::string();
    // "instance\0class\0": the class is the second part.
    const std::size_t split = value->find('\0');
    if (split == std::string::npos) return std::string();
    std::string name = value->substr(split + 1);
    if (const std::size_t end = name.find('\0'); end != std::string::npos) name.resize(end);
    return TruncateUtf8(Latin1ToUtf8(name), kMaxCaptionBytes);
  }

  // The texts not kept yet, asked all at once.
  void KeepClasses(const std::vector<WindowHandle>& windows) {
    std::vector<std::pair<WindowHandle, xcb_get_property_cookie_t>> asked;
    for (WindowHandle window : windows) {
      if (!topLevels_.TextsOf(window).className) asked.emplace_back(window, AskClass(window));
    }
    for (const auto& [window, cookie] : asked) topLevels_.TextsOf(window).className = ClassFrom(cookie);
  }
  void KeepCaptions(const std::vector<WindowHandle>& windows) {
    std::vector<std::pair<WindowHandle, CaptionCookies>> asked;
    for (WindowHandle window : windows) {
      if (!topLevels_.TextsOf(window).caption) asked.emplace_back(window, AskCaption(window));
    }
    for (const auto& [window, cookies] : asked) topLevels_.TextsOf(window).caption = CaptionFrom(cookies);
  }

  static void AppendDescendants(xcb_window_t window,
                                const std::unordered_map<xcb_window_t, std::vector<xcb_window_t>>& below,
                                std::vector<WindowHandle>& out) {
    const auto children = below.find(window);
    if (children == below.end()) return;
    for (xcb_window_t child : children->second) {
      out.push_back(child);
      AppendDescendants(child, below, out);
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
  X11TopLevelCache topLevels_;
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
