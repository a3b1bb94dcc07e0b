#pragma once
// A peer for the tests that touch the kernel: a second network namespace
// beside the test's private one (tests/support/PrivateNetwork.h). Nothing
// they send can leave the machine, and nothing of theirs outlives the test
// program.

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PrivateNetwork.h"

// A second namespace joined to the caller's by a veth pair: ours is
// kOwnAddress on "ka0", the peer's kPeerAddress. Its name is gone from
// /run/netns as soon as it is set up; it lives while this object does.
class PeerNetwork {
 public:
  static constexpr const char* kOwnAddress = "10.200.0.1";
  static constexpr const char* kPeerAddress = "10.200.0.2";

  // Null with `error` set when the namespace could not be made.
  static std::unique_ptr<PeerNetwork> Create(std::string& error);
  ~PeerNetwork();
  PeerNetwork(const PeerNetwork&) = delete;
  PeerNetwork& operator=(const PeerNetwork&) = delete;

  // Starts a thread that runs `job` inside the peer namespace.
  std::thread Start(std::function<void()> job) const;

  // Whether the peer's kernel answers echo requests itself.
  void SetAnswersEcho(bool answers) const;

 private:
  explicit PeerNetwork(int fd) : fd_(fd) {}
  int fd_;
};
