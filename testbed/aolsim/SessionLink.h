#pragma once
// The tunnel behind a signed-on session. Up() blocks, so it runs on a thread
// of its own and reports through a pipe that the event loop watches.

#include "testbed/tunnel/AolTunnel.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SessionLink {
 public:
  // Without an access server there is no tunnel and a sign-on succeeds at once.
  SessionLink(std::string accessServer, std::string adapterAlias);
  ~SessionLink();
  SessionLink(const SessionLink&) = delete;
  SessionLink& operator=(const SessionLink&) = delete;

  bool UsesTunnel() const { return !accessServer_.empty(); }
  // Starts bringing the tunnel up; ReadyFd() becomes readable when it is done.
  void StartUp();
  bool Starting() const { return starting_; }
  int ReadyFd() const { return pipe_[0]; }
  // After ReadyFd() became readable: whether it came up, and why not.
  bool FinishUp(std::string* error);
  // True while the session's tunnel carries packets (always without a tunnel).
  bool IsUp() const;
  void Down();

 private:
  std::string accessServer_;
  std::string adapterAlias_;
  std::unique_ptr<AolTunnel> tunnel_;
  std::thread worker_;
  std::atomic<bool> result_{false};
  std::mutex errorMutex_;
  std::string error_;
  bool starting_ = false;
  bool up_ = false;
  int pipe_[2] = {-1, -1};
};
