#pragma once
// The TCP socket of one HTTP exchange: owned, bounded in time, closed on scope exit.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

class UniqueSocket {
 public:
  UniqueSocket() = default;
  explicit UniqueSocket(int fd) : fd_(fd) {}
  UniqueSocket(UniqueSocket&& other) noexcept : fd_(other.Release()) {}
  UniqueSocket& operator=(UniqueSocket&& other) noexcept;
  UniqueSocket(const UniqueSocket&) = delete;
  UniqueSocket& operator=(const UniqueSocket&) = delete;
  ~UniqueSocket();

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release();

 private:
  int fd_ = -1;
};

// A blocking TCP connection to address:port (both network byte order for the
// address, host order for the port), or an invalid socket when the attempt
// fails or takes longer than connectTimeout. Each later receive or send gives
// up after ioTimeout.
UniqueSocket ConnectTcp(uint32_t address, uint16_t port, std::chrono::milliseconds connectTimeout,
                        std::chrono::milliseconds ioTimeout);

// One send call; never raises SIGPIPE.
ssize_t SendOnce(const UniqueSocket& socket, const char* bytes, std::size_t count);
// One receive call of at most `capacity` bytes: the count, 0 at the peer's
// orderly close, -1 on an error or a time-out.
ssize_t ReceiveOnce(const UniqueSocket& socket, char* bytes, std::size_t capacity);
