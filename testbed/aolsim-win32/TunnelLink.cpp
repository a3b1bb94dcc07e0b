#include "testbed/aolsim-win32/TunnelLink.h"

#include "testbed/aolsim-win32/WinText.h"

TunnelLink::TunnelLink(std::string accessServer, std::string adapterAlias, std::string helperPath)
    : accessServer_(std::move(accessServer)), adapterAlias_(std::move(adapterAlias)),
      helperPath_(std::move(helperPath)) {}

TunnelLink::~TunnelLink() { Down(); }

bool TunnelLink::StartUp(HWND window, UINT message, std::string* why) {
  Down();
  window_ = window;
  message_ = message;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      WSAAsyncSelect(listener_, window, message, FD_ACCEPT) != 0) {
    *why = "no loopback listener: " + std::to_string(WSAGetLastError());
    Down();
    return false;
  }
  const std::wstring program = DosPath(helperPath_);
  std::wstring commandLine = L"\"" + program + L"\" \"" + Wide(accessServer_) + L"\" \"" + Wide(adapterAlias_) +
                             L"\" --report 127.0.0.1:" + std::to_wstring(ntohs(address.sin_port));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    *why = "cannot start " + helperPath_ + ": " + std::to_string(GetLastError());
    Down();
    return false;
  }
  // A Unix program comes with no handles to close.
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  return true;
}

TunnelLink::Event TunnelLink::OnSocketMessage(WPARAM socketHandle, LPARAM event, std::string* why) {
  const auto socketOf = static_cast<SOCKET>(socketHandle);
  const int what = WSAGETSELECTEVENT(event);
  if (socketOf == listener_ && what == FD_ACCEPT) {
    peer_ = accept(listener_, nullptr, nullptr);
    closesocket(listener_);
    listener_ = INVALID_SOCKET;
    if (peer_ != INVALID_SOCKET) WSAAsyncSelect(peer_, window_, message_, FD_READ | FD_CLOSE);
    return Event::kNone;
  }
  if (socketOf != peer_ || peer_ == INVALID_SOCKET) return Event::kNone;
  if (what == FD_READ) {
    char buffer[512];
    const int got = recv(peer_, buffer, sizeof buffer, 0);
    if (got > 0) unread_.append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = unread_.find('\n');
    if (end == std::string::npos) return Event::kNone;
    const std::string line = unread_.substr(0, end);
    unread_.erase(0, end + 1);
    if (line == "up") {
      up_ = true;
      return Event::kUp;
    }
    *why = line;
    Down();
    return Event::kFailed;
  }
  if (what == FD_CLOSE) {
    const bool wasUp = up_;
    *why = "the helper ended";
    Down();
    return wasUp ? Event::kLost : Event::kFailed;
  }
  return Event::kNone;
}

void TunnelLink::Down() {
  if (peer_ != INVALID_SOCKET) closesocket(peer_);
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  peer_ = listener_ = INVALID_SOCKET;
  unread_.clear();
  up_ = false;
}
