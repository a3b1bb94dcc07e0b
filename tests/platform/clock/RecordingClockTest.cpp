#include "platform/clock/RecordingSystemClock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class RecordingClockTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orv-clock-XXXXXX";
    folder_ = mkdtemp(pattern);
    record_ = folder_ + "/set-times";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Record() const {
    std::stringstream text;
    text << std::ifstream(record_).rdbuf();
    return text.str();
  }

  std::string folder_;
  std::string record_;
};

TEST_F(RecordingClockTest, RecordsEachSetInsteadOfSettingTheClock) {
  RecordingSystemClock clock(record_);
  const SystemTime before = RealSystemClock().GetSystemTime();
  EXPECT_TRUE(clock.SetSystemTime({2001, 8, 3, 1, 12, 0, 0, 0}));
  EXPECT_TRUE(clock.SetSystemTime({1999, 12, 5, 31, 23, 59, 59, 999}));
  EXPECT_EQ(Record(), "2001-08-01 12:00:00.000\n1999-12-31 23:59:59.999\n");
  // The reading is the machine's own, which the sets above left alone.
  EXPECT_GE(clock.GetSystemTime().year, before.year);
}

TEST_F(RecordingClockTest, RefusesAnInvalidTimeOrARecordItCannotWrite) {
  EXPECT_FALSE(RecordingSystemClock(record_).SetSystemTime({2001, 2, 0, 30, 0, 0, 0, 0}));
  EXPECT_FALSE(std::filesystem::exists(record_));
  EXPECT_FALSE(RecordingSystemClock(folder_ + "/no/such/folder").SetSystemTime({2001, 8, 3, 1, 12, 0, 0, 0}));
}

TEST_F(RecordingClockTest, ProgramClockRecordsWhenTheVariableNamesAFile) {
  setenv(kClockRecordVariable, record_.c_str(), 1);
  std::unique_ptr<SystemClock> clock = MakeProgramClock();
  unsetenv(kClockRecordVariable);
  ASSERT_NE(dynamic_cast<RecordingSystemClock*>(clock.get()), nullptr);
  EXPECT_TRUE(clock->SetSystemTime({2001, 8, 3, 1, 12, 0, 0, 0}));
  EXPECT_EQ(Record(), "2001-08-01 12:00:00.000\n");
  EXPECT_NE(dynamic_cast<RealSystemClock*>(MakeProgramClock().get()), nullptr);
}

}  // namespace
