// The shipped time-server list reads, with the program's own reader, as whole
// entries: an address, a domain name and a location each.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "keepalive/TimeServerList.h"
#include "tests/testbed/support/Paths.h"

namespace {

TEST(ShippedTimeServerList, EveryEntryHasAnAddressANameAndALocation) {
  const auto list = ReadTimeServerListFile(TestbedBinaryDir() + "/bin/NTPServeur.txt", "129.6.15.28 ");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->rows.size(), 14u);
  for (const auto& row : list->rows) {
    // The ")" after the address becomes the address's trailing space.
    ASSERT_FALSE(row.address.empty());
    EXPECT_EQ(row.address.back(), ' ');
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, row.address.substr(0, row.address.size() - 1).c_str(), &parsed), 1)
        << row.address;
    EXPECT_NE(row.domainName.find('.'), std::string::npos) << row.domainName;
    EXPECT_FALSE(row.location.empty()) << row.domainName;
  }
  // The list shows the file's last entry first; the default server is the file's first.
  EXPECT_EQ(list->rows.back().domainName, "time-a-g.nist.gov");
  EXPECT_EQ(list->selectedRow, 13);
}

}  // namespace
