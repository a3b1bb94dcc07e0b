#include "testbed/aolsim-win32/AolsimWindows.h"

#include "testbed/aolsim-win32/WinText.h"

namespace {

constexpr UINT kTunnelMessage = WM_APP + 1;
constexpr UINT_PTR kTunnelTimer = 1;
constexpr UINT kTunnelWaitMs = 15000;
constexpr int kClientId = 1;
// How long a hung sign-on window sleeps: longer than any test looks at it.
constexpr DWORD kHangMs = 120000;

AolsimWindows* app = nullptr;  // the one instance, for the window procedures

void DropLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

void PaintText(HWND window, const std::wstring& text, UINT format) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT box;
  GetClientRect(window, &box);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  EndPaint(window, &paint);
}

std::wstring CaptionOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

}  // namespace

AolsimWindows::AolsimWindows(const AolsimOptions& options, WinLog& log)
    : options_(options), log_(log), link_(options.tunnel, options.adapterAlias, options.tunnelHelper),
      instance_(GetModuleHandleW(nullptr)) {
  app = this;
  log_.Write("start " + DescribeArguments(options_.argv));
  RegisterClasses();
  frame_ = CreateWindowExW(0, Wide(options_.frameClass).c_str(), Wide(options_.frameCaption).c_str(),
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 480, nullptr, nullptr, instance_,
                           nullptr);
  CLIENTCREATESTRUCT mdi{nullptr, 100};
  client_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                            0, 0, frame_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kClientId)), instance_, &mdi);
  ShowSignOn(options_.signOnCaption);
  ShowWindow(frame_, SW_SHOW);
  UpdateWindow(frame_);
}

AolsimWindows::~AolsimWindows() { app = nullptr; }

void AolsimWindows::RegisterClasses() {
  WNDCLASSA c{};
  c.hInstance = instance_;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  c.lpfnWndProc = FrameProc;
  c.lpszClassName = options_.frameClass.c_str();
  RegisterClassA(&c);
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  c.lpfnWndProc = ChildProc;
  c.lpszClassName = options_.childClass.c_str();
  RegisterClassA(&c);
  c.lpfnWndProc = EditProc;
  c.lpszClassName = options_.editClass.c_str();
  c.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  RegisterClassA(&c);
  c.lpfnWndProc = StaticProc;
  c.lpszClassName = options_.staticClass.c_str();
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassA(&c);
  c.lpfnWndProc = FailureProc;
  c.lpszClassName = options_.failureClass.c_str();
  RegisterClassA(&c);
}

HWND AolsimWindows::MakeChild(const std::string& caption) {
  return CreateMDIWindowW(Wide(options_.childClass).c_str(), Wide(caption).c_str(), 0, 20, 20, 400, 300, client_,
                          instance_, 0);
}

void AolsimWindows::ShowSignOn(const std::string& caption) {
  signOn_ = MakeChild(caption);
  auto notice = [this] {
    if (options_.storedPassword) {
      CreateWindowExW(0, Wide(options_.staticClass).c_str(), Wide(options_.noticeText).c_str(), WS_CHILD | WS_VISIBLE,
                      20, 20, 300, 20, signOn_, nullptr, instance_, nullptr);
    }
  };
  if (!options_.noticeAfterField) notice();
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, Wide(options_.editClass).c_str(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                          20, 60, 300, 24, signOn_, nullptr, instance_, nullptr);
  if (options_.noticeAfterField) notice();
  for (int line = 1; line <= options_.extraWindows; ++line) {
    CreateWindowExW(0, Wide(options_.staticClass).c_str(), (L"Ligne " + std::to_wstring(line)).c_str(),
                    WS_CHILD | WS_VISIBLE, 20, 90 + 2 * line, 300, 2, signOn_, nullptr, instance_, nullptr);
  }
  field_.clear();
  stage_ = Stage::kSignOn;
  log_.Write("sign-on window " + caption);
}

int AolsimWindows::Run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      if (stage_ == Stage::kSignedOn) SignOff("key");
      continue;
    }
    if (!TranslateMDISysAccel(client_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  link_.Down();
  log_.Write("exit");
  return 0;
}

void AolsimWindows::OnCharacter(unsigned char byte) {
  if (options_.hangOnKey) {
    log_.Write("hanging");
    Sleep(kHangMs);
  }
  if (stage_ != Stage::kSignOn) return;
  if (byte == '\r') {
    log_.Write("enter");
    CheckPassword();
  } else if (byte == '\b') {
    DropLastCharacter(field_);
  } else {
    const std::string typed = AnsiByteToUtf8(byte);
    field_ += typed;
    log_.Write("typed " + typed);
  }
  InvalidateRect(edit_, nullptr, TRUE);
}

void AolsimWindows::CheckPassword() {
  // An empty field signs on with the password given by "-p", as AOL does.
  const std::string given = field_.empty() && options_.storedPassword ? *options_.storedPassword : field_;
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
  std::string why;
  if (!link_.StartUp(frame_, kTunnelMessage, &why)) {
    SignOnFailed("tunnel failed: " + why);
    return;
  }
  SetTimer(frame_, kTunnelTimer, kTunnelWaitMs, nullptr);
}

void AolsimWindows::SignedOn() {
  KillTimer(frame_, kTunnelTimer);
  SendMessageW(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(signOn_), 0);
  signOn_ = edit_ = nullptr;
  const std::string caption = options_.welcomeCaption + options_.screenName;
  welcome_ = MakeChild(caption);
  stage_ = Stage::kSignedOn;
  log_.Write("welcome " + caption);
}

void AolsimWindows::SignOnFailed(const std::string& why) {
  KillTimer(frame_, kTunnelTimer);
  link_.Down();
  log_.Write(why);
  field_.clear();
  stage_ = Stage::kSignOn;
  if (failureBox_ == nullptr) {
    failureBox_ = CreateWindowExW(0, Wide(options_.failureClass).c_str(), Wide(options_.failureCaption).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 200, 200, 300, 120, nullptr,
                                  nullptr, instance_, nullptr);
    log_.Write("failure box shown");
  }
}

void AolsimWindows::SignOff(const std::string& why) {
  if (stage_ != Stage::kSignedOn) return;
  link_.Down();
  SendMessageW(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(welcome_), 0);
  welcome_ = nullptr;
  log_.Write("signed off (" + why + ")");
  ShowSignOn(options_.signOffCaption);
}

void AolsimWindows::OnTunnel(WPARAM socket, LPARAM event) {
  std::string why;
  switch (link_.OnSocketMessage(socket, event, &why)) {
    case TunnelLink::Event::kUp:
      log_.Write("tunnel up");
      if (stage_ == Stage::kConnecting) SignedOn();
      break;
    case TunnelLink::Event::kFailed:
      if (stage_ == Stage::kConnecting) SignOnFailed("tunnel failed: " + why);
      break;
    case TunnelLink::Event::kLost:
      SignOff("line lost");
      break;
    case TunnelLink::Event::kNone:
      break;
  }
}

LRESULT CALLBACK AolsimWindows::FrameProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  HWND client = GetDlgItem(window, kClientId);
  if (app != nullptr) {
    switch (message) {
      case kTunnelMessage:
        app->OnTunnel(w, l);
        return 0;
      case WM_TIMER:
        if (w == kTunnelTimer && app->stage_ == Stage::kConnecting) app->SignOnFailed("tunnel failed: no answer");
        return 0;
      case WM_SHOWWINDOW:
        app->log_.Write(w ? "frame shown" : "frame hidden");
        break;
      case WM_CLOSE:
        app->log_.Write("closed");
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        break;
    }
  }
  return DefFrameProcA(window, client, message, w, l);
}

LRESULT CALLBACK AolsimWindows::ChildProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_PAINT && app != nullptr && window == app->welcome_) {
    PaintText(window, CaptionOf(window), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return 0;
  }
  return DefMDIChildProcA(window, message, w, l);
}

LRESULT CALLBACK AolsimWindows::EditProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CHAR:
      if (app != nullptr && window == app->edit_) app->OnCharacter(static_cast<unsigned char>(w & 0xFF));
      return 0;
    case WM_SETFOCUS:
      if (app != nullptr) app->log_.Write("focus");
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_PAINT: {
      const std::size_t typed = app != nullptr && window == app->edit_ ? app->field_.size() : 0;
      PaintText(window, std::wstring(typed > 0 ? typed : 0, L'*'), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

LRESULT CALLBACK AolsimWindows::StaticProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_PAINT) {
    PaintText(window, CaptionOf(window), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

LRESULT CALLBACK AolsimWindows::FailureProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE && app != nullptr && window == app->failureBox_) {
    DestroyWindow(window);
    app->failureBox_ = nullptr;
    app->log_.Write("failure box closed");
    return 0;
  }
  return DefWindowProcA(window, message, w, l);
}
