#pragma once
// A tun interface of the kernel: it lives as long as its file descriptor.

#include <string>

#include "platform/UniqueFd.h"

class TunDevice {
 public:
  TunDevice() = default;
  ~TunDevice();
  TunDevice(const TunDevice&) = delete;
  TunDevice& operator=(const TunDevice&) = delete;

  // Creates an interface named from namePattern (e.g. "aol%d"), gives it the
  // alias, the address with its prefix length, and brings it up.
  bool Open(const std::string& namePattern, const std::string& alias,
            const std::string& address, int prefixLength, std::string* error);
  // Closing the descriptor removes the interface.
  void Close();

  int fd() const { return fd_.Get(); }
  const std::string& name() const { return name_; }

 private:
  UniqueFd fd_;
  std::string name_;
};
