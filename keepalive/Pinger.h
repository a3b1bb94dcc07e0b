#pragma once
// Bursts of ICMP echo requests that keep the line from looking idle.
// Every line goes to the process's standard output or standard error.

#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "keepalive/EchoChannel.h"
#include "platform/clock/Waiter.h"

inline constexpr int kEchoRequestSize = 44;
inline constexpr int kPingBufferSize = 1024;

// Sends `requests` echo requests to `host` (a name or a dotted address), one
// after the other, waiting up to a second for each answer and a second after
// each. 1 when every request was sent or timed out, 0 when the burst did not
// start or stopped on an error. Through the process's own sockets: a raw one
// (CAP_NET_RAW), else an unprivileged ICMP socket where the system allows it.
int PingHost(const std::string& host, int requests);
// The same, pausing through `pauses`: a pause cut short ends the burst (1).
int PingHost(const std::string& host, int requests, Waiter& pauses);
// The same, through the channel that `channels` opens for the burst.
int PingHost(const std::string& host, int requests, Waiter& pauses, EchoChannels& channels);

// Type 8, code 0, our identifier, checksum and sequence 0, and 0x45 from
// byte 12 to size - 1. The timestamp bytes are left as they are.
void FillEchoRequest(uint8_t* buffer, int size);

// RFC 1071: the one's complement of the one's complement sum of 16-bit words,
// read in the machine's order; stored back the same way it is right on the wire.
uint16_t InternetChecksum(const uint8_t* bytes, int length);

// Checks one received datagram (IPv4 header, then ICMP) and writes its line.
// `buffer` holds `received` bytes.
void DecodeEchoReply(const uint8_t* buffer, int received, const sockaddr_in& sender);

// Low 16 bits of the process id: the identifier of our requests.
uint16_t EchoIdentifier();
