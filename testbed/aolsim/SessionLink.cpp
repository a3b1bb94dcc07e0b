#include "testbed/aolsim/SessionLink.h"

#include <fcntl.h>
#include <unistd.h>

SessionLink::SessionLink(std::string accessServer, std::string adapterAlias)
    : accessServer_(std::move(accessServer)), adapterAlias_(std::move(adapterAlias)) {
  if (pipe2(pipe_, O_CLOEXEC) != 0) pipe_[0] = pipe_[1] = -1;
}

SessionLink::~SessionLink() {
  if (worker_.joinable()) worker_.join();
  starting_ = false;
  if (tunnel_) tunnel_->Down();
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

void SessionLink::StartUp() {
  if (starting_ || !UsesTunnel()) return;
  if (worker_.joinable()) worker_.join();
  starting_ = true;
  tunnel_ = MakeAolTunnel(accessServer_, adapterAlias_);
  AolTunnel* tunnel = tunnel_.get();
  worker_ = std::thread([this, tunnel] {
    std::string error;
    const bool up = tunnel->Up(&error);
    {
      std::lock_guard lock(errorMutex_);
      error_ = error;
    }
    result_.store(up, std::memory_order_release);
    const char done = 1;
    [[maybe_unused]] ssize_t written = write(pipe_[1], &done, 1);
  });
}

bool SessionLink::FinishUp(std::string* error) {
  char done = 0;
  [[maybe_unused]] ssize_t got = read(pipe_[0], &done, 1);
  if (worker_.joinable()) worker_.join();
  starting_ = false;
  up_ = result_.load(std::memory_order_acquire);
  std::lock_guard lock(errorMutex_);
  *error = error_;
  if (!up_) tunnel_.reset();
  return up_;
}

bool SessionLink::IsUp() const { return !UsesTunnel() || (up_ && tunnel_ && tunnel_->IsUp()); }

void SessionLink::Down() {
  if (tunnel_ && !starting_) {
    tunnel_->Down();
    tunnel_.reset();
  }
  up_ = false;
}
