#pragma once
// The pinger's echo requests on a raw ICMP socket: the helper builds each
// request itself (the pinger's 44-byte form, only the sequence number and
// the timestamp are the program's) and hands back the first datagram that
// the destination sends within a second.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/UniqueFd.h"
#include "privileged/HelperProtocol.h"

class EchoSender {
 public:
  // Without CAP_NET_RAW every echo fails at its send.
  EchoSender();

  bool Waiting() const { return pending_.has_value(); }
  // Sends the request; the reply comes later from Receive or Expire, unless
  // the send failed, which is the reply at once.
  std::optional<EchoReply> Send(uint16_t tag, const EchoRequest& request);
  // The socket to watch while an echo waits (-1 otherwise), and the time left for it.
  int Socket() const { return socket_.Get(); }
  int MillisecondsLeft() const;
  uint16_t PendingTag() const { return pending_ ? pending_->tag : 0; }
  // A datagram arrived: the reply when it came from the destination.
  std::optional<EchoReply> Receive();
  // The wait ran out: a time-out reply.
  std::optional<EchoReply> Expire();
  // Too soon after the last request to send another.
  bool TooSoon() const;

 private:
  struct Pending {
    uint16_t tag = 0;
    uint32_t destination = 0;
    std::chrono::steady_clock::time_point deadline;
  };
  UniqueFd socket_;
  std::optional<Pending> pending_;
  std::optional<std::chrono::steady_clock::time_point> lastSent_;
};

// The 44 bytes of one request: type 8, code 0, checksum, then identifier,
// sequence and timestamp in the machine's byte order, and 32 bytes of 0x45.
void BuildEchoRequest(const EchoRequest& request, uint8_t (&bytes)[44]);
