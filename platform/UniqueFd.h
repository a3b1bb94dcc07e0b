#pragma once
// Owns one file descriptor (a socket, a device) and closes it once: at
// Close(), at a move-assignment over it, or when it goes out of scope.

#include <unistd.h>

#include <utility>

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.Release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Hands the descriptor over; this object then owns none.
  int Release() { return std::exchange(fd_, -1); }

  // False when close() reported an error; the descriptor is gone either way.
  bool Close() {
    if (fd_ < 0) {
      return true;
    }
    return ::close(Release()) == 0;
  }

 private:
  int fd_ = -1;
};
