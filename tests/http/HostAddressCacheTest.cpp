#include "http/HostAddressCache.h"

#include <gtest/gtest.h>

namespace {

TEST(HostAddressCacheTest, KeepsTheFirstAddressOfEachExactHostText) {
  HostAddressCache cache;
  EXPECT_EQ(cache.Find("www.test"), std::nullopt);
  cache.Add("www.test", 0x0200007fu);
  cache.Add("www.test", 0x0300007fu);
  cache.Add("WWW.test", 0x0400007fu);
  EXPECT_EQ(cache.Find("www.test"), 0x0200007fu);
  EXPECT_EQ(cache.Find("WWW.test"), 0x0400007fu);
  EXPECT_EQ(cache.Find("www.test:80"), std::nullopt);
  EXPECT_EQ(cache.Size(), 2u);
}

}  // namespace
