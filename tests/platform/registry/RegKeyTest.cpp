#include "platform/registry/RegKey.h"

#include "tests/platform/registry/TempRegistry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

constexpr const char* kPath = "Software\\Orvandile";

class RegKeyTest : public ::testing::Test {
 protected:
  static void Plant(const RegValue& value) {
    ASSERT_EQ(RegKey::Create(kPath).WriteValue("V", value), ERROR_SUCCESS);
  }

  TempRegistry temp;
};

TEST_F(RegKeyTest, ANumberIsFourBytesOfTheAskedTypeOrAny) {
  const std::string seven("\x07\x00\x00\x00", 4);
  struct Case {
    RegValue stored;
    DWORD type;
    std::optional<uint32_t> expected;
  };
  const Case cases[] = {
      {{REG_DWORD, seven}, kAnyValueType, 7},
      {{REG_DWORD, seven}, REG_DWORD, 7},
      {{REG_BINARY, seven}, kAnyValueType, 7},
      {{REG_BINARY, seven}, REG_DWORD, std::nullopt},
      {{REG_DWORD, "\x07\x00"s}, kAnyValueType, std::nullopt},  // short: not a number
      {{REG_DWORD, seven + "x"}, kAnyValueType, std::nullopt},  // does not fit
  };
  for (const Case& c : cases) {
    Plant(c.stored);
    EXPECT_EQ(RegKey::Open(kPath).ReadNumber("V", c.type), c.expected)
        << c.stored.bytes.size() << " bytes of type " << c.stored.type;
  }
  EXPECT_EQ(RegKey::Open(kPath).ReadNumber("Missing"), std::nullopt);
}

TEST_F(RegKeyTest, ATextEndsAtItsFirstZeroAndMustFitItsBuffer) {
  struct Case {
    RegValue stored;
    DWORD type;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {{REG_SZ, "abc\0"s}, REG_SZ, "abc"},
      {{REG_SZ, "ab\0cd\0"s}, kAnyValueType, "ab"},
      {{REG_SZ, "abcdefgh"}, kAnyValueType, "abcdefgh"},  // fills the buffer, no terminator
      {{REG_SZ, "abcdefgh\0"s}, kAnyValueType, std::nullopt},  // one byte too many
      {{REG_BINARY, "abc\0"s}, REG_SZ, std::nullopt},
      {{REG_BINARY, "abc\0"s}, kAnyValueType, "abc"},
  };
  for (const Case& c : cases) {
    Plant(c.stored);
    EXPECT_EQ(RegKey::Open(kPath).ReadText("V", 8, c.type), c.expected) << c.stored.bytes;
  }
}

TEST_F(RegKeyTest, WritesReadBackAsStoredAndAValueOfAnySizeReadsWhole) {
  {
    const RegKey key = RegKey::Create(kPath + "\\Stats\\07-2001"s);
    ASSERT_TRUE(key.open());
    EXPECT_EQ(key.WriteNumber("N", 0xFFFFFFFEu), ERROR_SUCCESS);
    EXPECT_EQ(key.WriteText("T", "été"), ERROR_SUCCESS);
    EXPECT_EQ(key.WriteValue("B", {REG_BINARY, std::string(3000, '\x5A')}), ERROR_SUCCESS);
  }
  const RegKey key = RegKey::Open(kPath + "\\Stats\\07-2001"s);
  EXPECT_EQ(key.ReadValue("N"), (RegValue{REG_DWORD, "\xFE\xFF\xFF\xFF"}));
  EXPECT_EQ(key.ReadValue("T"), (RegValue{REG_SZ, "été\0"s}));
  EXPECT_EQ(key.ReadValue("B"), (RegValue{REG_BINARY, std::string(3000, '\x5A')}));
  EXPECT_EQ(key.ReadValue("B", 2999), std::nullopt);
  EXPECT_EQ(key.ReadValue("Missing"), std::nullopt);
}

TEST_F(RegKeyTest, AMissingKeyReadsNothingAndRefusesWrites) {
  const RegKey key = RegKey::Open("Software\\Nobody");
  EXPECT_FALSE(key.open());
  EXPECT_EQ(key.ReadValue("V"), std::nullopt);
  EXPECT_EQ(key.WriteNumber("V", 1), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(RegKey::Open("Software\\Nobody").open());  // nor did the write make it

  // A key opened for reading only keeps the registry's access check.
  Plant({REG_DWORD, "\x01\x00\x00\x00"s});
  EXPECT_EQ(RegKey::Open(kPath).WriteNumber("V", 2), ERROR_ACCESS_DENIED);
}

}  // namespace
