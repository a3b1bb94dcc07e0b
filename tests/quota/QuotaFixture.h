#pragma once
// What the quota fetch tests share: a registry of their own holding the
// settings, a quotas.dat in a temporary folder, pages made to match it, the
// doubles of the pauses and the message boxes, and heap replies.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/clock/testing/CountingWaiter.h"
#include "platform/ui/testing/RecordingMessageBoxPresenter.h"
#include "quota/QuotaSettings.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"
#include "tests/support/MakeResponse.h"

inline constexpr const char* kQuotaFileText =
    "<table class=\"conso\">\r\n<tr><td>\r\n</td>\r\n \r\n<td class=\"in\">\r\n Mo</td>\r\n"
    "<td class=\"out\">\r\n Mo</td>\r\n";

// A page of the ISP: one row per (day, in, out).
inline std::string QuotaPage(std::initializer_list<std::array<int, 3>> rows,
                             const std::string& dayWord = "Jour") {
  std::string page = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><table class=\"conso\">";
  for (const auto& row : rows) {
    page += "<tr><td>" + dayWord + " " + std::to_string(row[0]) +
            "</td><td>..................</td><td class=\"in\">" + std::to_string(row[1]) +
            " Mo</td><td class=\"out\">" + std::to_string(row[2]) + " Mo</td></tr>";
  }
  return page + "</table></html>";
}

class QuotaSettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    quotaFile_ = registry_.folder() + "/quotas.dat";
    std::ofstream(quotaFile_, std::ios::binary) << kQuotaFileText;
  }
  void StoreSetting(const std::string& name, const std::string& text) {
    StoreText(kSettingsKeyPath, name, text);
  }

  TempRegistry registry_;
  std::string quotaFile_;
};
