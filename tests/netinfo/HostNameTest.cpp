// Names of addresses: the fixed cases and a look-up that gets no answer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "netinfo/HostName.h"
#include "netinfo/Ipv4.h"

namespace {

TEST(HostNameOf, FixedAddresses) {
  char buffer[256];
  EXPECT_STREQ(HostNameOf(0, Ipv4Address(127, 0, 0, 1), buffer, 256), "localhost");
  EXPECT_STREQ(HostNameOf(0, 0, buffer, 256), "0.0.0.0");
  char local[256] = {};
  gethostname(local, sizeof local);
  EXPECT_STREQ(HostNameOf(1, 0, buffer, 256), local);
  EXPECT_STREQ(HostNameOf(1, Ipv4Address(127, 0, 0, 1), buffer, 256), local);
  char small[5];
  EXPECT_STREQ(HostNameOf(0, Ipv4Address(127, 0, 0, 1), small, 5), "loca") << "cut to the buffer";
}

TEST(HostNameOf, AddressWithoutNameGivesItsDottedTextInTime) {
  char buffer[256];
  const auto start = std::chrono::steady_clock::now();
  // 192.0.2.0/24 is for documentation: no resolver knows a name for it.
  HostNameOf(0, Ipv4Address(192, 0, 2, 7), buffer, 256, std::chrono::milliseconds(1500));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_STREQ(buffer, "192.0.2.7") << "first octet first, no padding";
}

}  // namespace
