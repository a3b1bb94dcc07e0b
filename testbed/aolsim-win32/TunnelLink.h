#pragma once
// The tunnel behind a signed-on session of the Win32 stand-in. Under Wine a
// Windows program cannot bring a network adapter up, so a native helper
// (aoltunnel-client, started through CreateProcess, which Wine runs as the
// Unix program it is) does, and reports over a loopback TCP connection that
// it makes back to us: "up", or "failed: why". The tunnel lasts as long as
// that connection; closing it takes the tunnel down. Socket events arrive
// as a window message (WSAAsyncSelect).

#include <winsock2.h>
#include <windows.h>

#include <string>

class TunnelLink {
 public:
  enum class Event { kNone, kUp, kFailed, kLost };

  TunnelLink(std::string accessServer, std::string adapterAlias, std::string helperPath);
  ~TunnelLink();
  TunnelLink(const TunnelLink&) = delete;
  TunnelLink& operator=(const TunnelLink&) = delete;

  bool UsesTunnel() const { return !accessServer_.empty(); }
  // Starts the helper; its events come to `window` as `message`. False,
  // with why, when it cannot be started.
  bool StartUp(HWND window, UINT message, std::string* why);
  // One socket event's meaning, with the helper's reason when it failed.
  Event OnSocketMessage(WPARAM socket, LPARAM event, std::string* why);
  bool IsUp() const { return up_; }
  void Down();

 private:
  std::string accessServer_;
  std::string adapterAlias_;
  std::string helperPath_;
  HWND window_ = nullptr;
  UINT message_ = 0;
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET peer_ = INVALID_SOCKET;
  std::string unread_;
  bool up_ = false;
};
