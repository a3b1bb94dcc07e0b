#pragma once
// The TCP socket of one HTTP exchange: owned, bounded in time, closed on scope exit.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "platform/UniqueFd.h"

// A blocking TCP connection to address:port (both network byte order for the
// address, host order for the port), or an invalid socket when the attempt
// fails or takes longer than connectTimeout. Each later receive or send gives
// up after ioTimeout.
UniqueFd ConnectTcp(uint32_t address, uint16_t port, std::chrono::milliseconds connectTimeout,
                        std::chrono::milliseconds ioTimeout);

// Each later receive gives up after `wait` (at least a millisecond).
bool SetReceiveTimeout(const UniqueFd& socket, std::chrono::milliseconds wait);

// One send call; never raises SIGPIPE.
ssize_t SendOnce(const UniqueFd& socket, const char* bytes, std::size_t count);
// One receive call of at most `capacity` bytes: the count, 0 at the peer's
// orderly close, -1 on an error or a time-out.
ssize_t ReceiveOnce(const UniqueFd& socket, char* bytes, std::size_t capacity);
