#include "testbed/aolsim/AolsimApp.h"

#include "platform/windows/Utf8.h"
#include "platform/windows/X11Keysyms.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr char32_t kEnter = U'\r';
constexpr char32_t kBackSpace = U'\b';
constexpr char32_t kEscape = 0x1b;

void DropLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

}  // namespace

AolsimApp::AolsimApp(const AolsimOptions& options, xcb_connection_t* connection,
                     xcb_screen_t* screen, AolsimLog& log)
    : options_(options), connection_(connection), x_(connection, screen), log_(log),
      keySymbols_(xcb_key_symbols_alloc(connection)), link_(options.tunnel, options.adapterAlias) {
  log_.Write("start " + DescribeArguments(options_.argv));
  windows_.frame = x_.Create(x_.Root(), options_.frameClass, options_.frameCaption, 40, 40, 640, 480);
  ShowSignOn(options_.signOnCaption);
  xcb_flush(connection_);
}

AolsimApp::~AolsimApp() { xcb_key_symbols_free(keySymbols_); }

void AolsimApp::ShowSignOn(const std::string& caption) {
  windows_.signOn = x_.Create(windows_.frame, options_.childClass, caption, 20, 20, 400, 300);
  auto notice = [this] {
    if (options_.storedPassword) {
      x_.Create(windows_.signOn, options_.staticClass, options_.noticeText, 20, 20, 300, 20);
    }
  };
  if (!options_.noticeAfterField) notice();
  windows_.edit = x_.Create(windows_.signOn, options_.editClass, "", 20, 60, 300, 24);
  if (options_.noticeAfterField) notice();
  field_.clear();
  stage_ = Stage::kSignOn;
  log_.Write("sign-on window " + caption);
}

int AolsimApp::Run(int signalFd) {
  pollfd fds[3] = {{xcb_get_file_descriptor(connection_), POLLIN, 0},
                   {signalFd, POLLIN, 0},
                   {link_.ReadyFd(), POLLIN, 0}};
  while (running_) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      HandleEvent(event);
      std::free(event);
    }
    if (xcb_connection_has_error(connection_)) {
      log_.Write("display lost");
      return 1;
    }
    if (stage_ == Stage::kSignedOn && !link_.IsUp()) SignOff("line lost");
    xcb_flush(connection_);
    if (!running_) break;
    if (poll(fds, 3, 250) < 0) continue;
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signalFd, &info, sizeof info) == sizeof info) HandleSignal(static_cast<int>(info.ssi_signo));
    }
    if ((fds[2].revents & POLLIN) && link_.Starting()) {
      std::string error;
      if (link_.FinishUp(&error)) {
        log_.Write("tunnel up");
        SignedOn();
      } else {
        SignOnFailed("tunnel failed: " + error);
      }
    }
  }
  log_.Write("exit");
  return 0;
}

void AolsimApp::HandleSignal(int signal) {
  if (signal == SIGUSR1) {
    SignOff("signal");
    return;
  }
  running_ = false;
}

void AolsimApp::HandleEvent(xcb_generic_event_t* event) {
  switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
      HandleKey(reinterpret_cast<xcb_key_press_event_t*>(event));
      break;
    case XCB_MAPPING_NOTIFY:
      // A table whose first answer was never read ignores a refresh and
      // would answer with the map of our start: ask anew instead.
      if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD) {
        xcb_key_symbols_free(keySymbols_);
        keySymbols_ = xcb_key_symbols_alloc(connection_);
      }
      break;
    case XCB_CLIENT_MESSAGE: {
      auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (x_.AnswerPing(*message)) break;
      if (message->type == x_.Atoms().wmProtocols &&
          message->data.data32[0] == x_.Atoms().wmDeleteWindow) {
        HandleClose(message->window);
      }
      break;
    }
    case XCB_MAP_NOTIFY:
      if (reinterpret_cast<xcb_map_notify_event_t*>(event)->window == windows_.frame) {
        log_.Write("frame shown");
      }
      break;
    case XCB_UNMAP_NOTIFY:
      if (reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == windows_.frame) {
        log_.Write("frame hidden");
      }
      break;
    default:
      break;  // errors of the focus request while hidden, among others
  }
}

void AolsimApp::HandleKey(const xcb_key_press_event_t* key) {
  const int column = (key->state & XCB_MOD_MASK_SHIFT) ? 1 : 0;
  xcb_keysym_t keysym = xcb_key_symbols_get_keysym(keySymbols_, key->detail, column);
  if (keysym == 0 && column == 1) keysym = xcb_key_symbols_get_keysym(keySymbols_, key->detail, 0);
  const char32_t character = CharacterOfKeysym(keysym);
  if (character == kEscape) {
    if (stage_ == Stage::kSignedOn) SignOff("key");
    return;
  }
  if (stage_ != Stage::kSignOn || key->event != windows_.edit || character == 0) return;
  if (character == kEnter) {
    log_.Write("enter");
    CheckPassword();
  } else if (character == kBackSpace) {
    DropLastCharacter(field_);
  } else {
    std::string typed;
    AppendUtf8(typed, character);
    field_ += typed;
    log_.Write("typed " + typed);
  }
}

void AolsimApp::HandleClose(xcb_window_t window) {
  if (window == windows_.failureBox) {
    x_.Destroy(windows_.failureBox);
    windows_.failureBox = XCB_WINDOW_NONE;
    log_.Write("failure box closed");
  } else if (window == windows_.frame) {
    log_.Write("closed");
    running_ = false;
  }
}

void AolsimApp::CheckPassword() {
  // An empty field signs on with the password given by "-p", as AOL does.
  const std::string given =
      field_.empty() && options_.storedPassword ? *options_.storedPassword : field_;
  if (given != options_.rightPassword) {
    SignOnFailed("password wrong");
    return;
  }
  log_.Write("password right");
  if (!link_.UsesTunnel()) {
    SignedOn();
    return;
  }
  stage_ = Stage::kConnecting;
  log_.Write("tunnel starting");
  link_.StartUp();
}

void AolsimApp::SignedOn() {
  x_.Destroy(windows_.signOn);
  windows_.signOn = windows_.edit = XCB_WINDOW_NONE;
  const std::string caption = options_.welcomeCaption + options_.screenName;
  windows_.welcome = x_.Create(windows_.frame, options_.childClass, caption, 20, 20, 400, 300);
  stage_ = Stage::kSignedOn;
  log_.Write("welcome " + caption);
}

void AolsimApp::SignOnFailed(const std::string& why) {
  log_.Write(why);
  field_.clear();
  stage_ = Stage::kSignOn;
  if (windows_.failureBox == XCB_WINDOW_NONE) {
    windows_.failureBox =
        x_.Create(x_.Root(), options_.failureClass, options_.failureCaption, 200, 200, 300, 120);
    log_.Write("failure box shown");
  }
}

void AolsimApp::SignOff(const std::string& why) {
  if (stage_ != Stage::kSignedOn) return;
  link_.Down();
  x_.Destroy(windows_.welcome);
  windows_.welcome = XCB_WINDOW_NONE;
  log_.Write("signed off (" + why + ")");
  ShowSignOn(options_.signOffCaption);
}
