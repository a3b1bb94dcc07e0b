// The month's report from known counters: the text and the JSON over a table
// of months, the estimate, and the ISP's figures kept by a complete fetch.

#include <gtest/gtest.h>

#include <string>

#include "quota/CounterKeys.h"
#include "quota/KeptIspFigures.h"
#include "quota/MonthEstimate.h"
#include "quota/MonthReport.h"
#include "quota/MonthReportJson.h"
#include "quota/MonthReportText.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;
const LocalDate kToday{10, 3, 2024};

void StoreDay(int month, int year, int day, uint32_t in, uint32_t out) {
  StoreDword(MonthKeyPath(month, year), ReceivedValueName(day), in);
  StoreDword(MonthKeyPath(month, year), SentValueName(day), out);
}

class MonthReportTest : public ::testing::Test {
 protected:
  void SetUp() override { StoreDword(kSettingsKeyPath, kPlanValueName, 3000); }

  static MonthReport Read(int month, int year) {
    StoreFault fault;
    MonthReport report = ReadMonthReport(ReportMonth{month, year}, kToday, fault);
    EXPECT_FALSE(fault) << fault.text;
    return report;
  }
  static std::string LineOf(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return "<none>";
    return text.substr(at, text.find('\n', at) - at);
  }

  TempRegistry registry_;
};

TEST_F(MonthReportTest, PartialCurrentMonthInFull) {
  StoreDay(3, 2024, 1, 812 * kMiB + kMiB / 2, 35 * kMiB);
  StoreDay(3, 2024, 2, 100 * kMiB, 5 * kMiB / 4);
  StoreDword(MonthKeyPath(3, 2024), ReceivedValueName(5), 3 * kMiB);  // the sent value never written
  StoreDay(3, 2024, 11, 999 * kMiB, 0);                               // after today: not counted

  const MonthReport report = Read(3, 2024);
  EXPECT_EQ(MonthReportText(report),
            "Orvandile - trafic du mois 03-2024 (en cours : jour 10 sur 31)\n"
            "\n"
            "Date          Reçu (Mio)  Envoyé (Mio)   Total (Mio)\n"
            "01/03/2024        812.50         35.00        847.50\n"
            "02/03/2024        100.00          1.25        101.25\n"
            "03/03/2024          0.00          0.00          0.00\n"
            "04/03/2024          0.00          0.00          0.00\n"
            "05/03/2024          3.00          0.00          3.00\n"
            "06/03/2024          0.00          0.00          0.00\n"
            "07/03/2024          0.00          0.00          0.00\n"
            "08/03/2024          0.00          0.00          0.00\n"
            "09/03/2024          0.00          0.00          0.00\n"
            "10/03/2024          0.00          0.00          0.00\n"
            "\n"
            "Total du mois :        951.75 Mio\n"
            "Forfait :              3000 Mo\n"
            "Part utilisée :        31.73 %\n"
            "Fin de mois estimée :  2950.42 Mio (951.75 Mio / 10 jours × 31 jours)\n"
            "Forfait atteint le :   pas avant la fin du mois à ce rythme\n"
            "Chiffres du FAI :      pas de relevé complet gardé pour ce mois\n");
}

TEST_F(MonthReportTest, OnTheFirstDayTheEstimateCountsOneJour) {
  StoreDay(3, 2024, 1, 50 * kMiB, 0);
  StoreFault fault;
  const MonthReport report = ReadMonthReport(ReportMonth{3, 2024}, LocalDate{1, 3, 2024}, fault);
  ASSERT_FALSE(fault) << fault.text;
  EXPECT_EQ(LineOf(MonthReportText(report), "Fin de mois estimée"),
            "Fin de mois estimée :  1550.00 Mio (50.00 Mio / 1 jour × 31 jours)");
}

TEST_F(MonthReportTest, JsonOfAMonthWithTheIspFigures) {
  StoreDay(3, 2024, 1, 812 * kMiB + kMiB / 2, 35 * kMiB);
  StoreDword(MonthKeyPath(3, 2024), ReceivedValueName(2), 7);
  TrafficTable fetched;
  for (int day = 1; day <= 31; ++day) fetched.At(3, day) = DayTraffic{uint16_t(day < 2 ? 800 : 900), 40, 0, 0};
  ASSERT_TRUE(KeepIspFigures(fetched, LocalDate{2, 3, 2024}));

  const std::string json = MonthReportJson(Read(3, 2024));
  std::string ispDays;
  for (int day = 1; day <= 31; ++day) {
    ispDays += std::string(day == 1 ? "" : ",") + "\n      {\"date\": \"2024-03-" + (day < 10 ? "0" : "") +
               std::to_string(day) + "\", \"received_mib\": " + (day < 2 ? "800" : "900") + ", \"sent_mib\": 40}";
  }
  std::string days =
      "\n    {\"date\": \"2024-03-01\", \"recorded\": true, \"received_bytes\": 851968000, \"sent_bytes\": 36700160, "
      "\"received_mib\": 812.50, \"sent_mib\": 35.00, \"total_mib\": 847.50},"
      "\n    {\"date\": \"2024-03-02\", \"recorded\": true, \"received_bytes\": 7, \"sent_bytes\": 0, "
      "\"received_mib\": 0.00, \"sent_mib\": 0.00, \"total_mib\": 0.00}";
  for (int day = 3; day <= 10; ++day) {
    days += ",\n    {\"date\": \"2024-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
            "\", \"recorded\": false, \"received_bytes\": 0, \"sent_bytes\": 0, "
            "\"received_mib\": 0.00, \"sent_mib\": 0.00, \"total_mib\": 0.00}";
  }
  EXPECT_EQ(json, "{\n"
                  "  \"version\": 1,\n"
                  "  \"month\": \"03-2024\",\n"
                  "  \"current_month\": true,\n"
                  "  \"days_in_month\": 31,\n"
                  "  \"days_elapsed\": 10,\n"
                  "  \"days\": [" + days + "],\n"
                  "  \"total_bytes\": 888668167,\n"
                  "  \"total_mib\": 847.50,\n"
                  "  \"plan_mib\": 3000,\n"
                  "  \"used_percent\": 28.25,\n"
                  "  \"estimate\": {\"method\": \"total_mib / days_elapsed * days_in_month\", "
                  "\"month_end_mib\": 2627.25, \"plan_reached\": null, \"plan_reached_already\": false},\n"
                  "  \"isp\": {\"fetched\": \"2024-03-02\", \"received_mib\": 900, \"sent_mib\": 40, "
                  "\"total_mib\": 940,\n    \"days\": [" + ispDays + "]}\n"
                  "}\n");
}

// Each month of the table, as the text and the JSON give it.
struct MonthCase {
  const char* name;
  int month;
  int year;
  uint32_t receivedPerDay;  // on every day stored
  int daysStored;           // days 1 to this
  uint32_t plan;
  const char* heading;
  int linesListed;
  const char* total;     // Mio
  const char* share;     // "<none>" without a plan
  const char* estimate;  // Mio
  const char* reached;
  const char* jsonReached;
};

class MonthTable : public MonthReportTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(MonthTable, TextAndJson) {
  const MonthCase& c = GetParam();
  StoreDword(kSettingsKeyPath, kPlanValueName, c.plan);
  for (int day = 1; day <= c.daysStored; ++day) StoreDay(c.month, c.year, day, c.receivedPerDay, 0);

  const MonthReport report = Read(c.month, c.year);
  const std::string text = MonthReportText(report);
  EXPECT_EQ(text.substr(0, text.find('\n')), c.heading);
  int listed = 0;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at + 2, 1, "/") == 0) ++listed;
    if (text.find('\n', at) == std::string::npos) break;
  }
  EXPECT_EQ(listed, c.linesListed);
  EXPECT_EQ(LineOf(text, "Total du mois"), std::string("Total du mois :        ") + c.total + " Mio");
  EXPECT_EQ(LineOf(text, "Part utilisée"), c.share);
  const std::string estimate = std::string("Fin de mois estimée :  ") + c.estimate + " Mio (";
  EXPECT_EQ(LineOf(text, "Fin de mois estimée").substr(0, estimate.size()), estimate);
  EXPECT_EQ(LineOf(text, "Forfait atteint le"), std::string("Forfait atteint le :   ") + c.reached);

  const std::string json = MonthReportJson(report);
  EXPECT_NE(json.find("\"days_elapsed\": " + std::to_string(c.linesListed) + ","), std::string::npos);
  EXPECT_NE(json.find(std::string("\"total_mib\": ") + c.total + ","), std::string::npos);
  EXPECT_NE(json.find(std::string("\"month_end_mib\": ") + c.estimate + ", \"plan_reached\": " + c.jsonReached),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("\"date\": \"" + std::to_string(c.year) + "-" + (c.month < 10 ? "0" : "") +
                      std::to_string(c.month) + "-" + std::to_string(c.linesListed + 1)),
            std::string::npos);
  int entries = 0;
  for (std::size_t at = json.find("\"recorded\""); at != std::string::npos; at = json.find("\"recorded\"", at + 1))
    ++entries;
  EXPECT_EQ(entries, c.linesListed);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthTable,
    ::testing::Values(
        MonthCase{"Empty", 1, 2024, 0, 0, 3000, "Orvandile - trafic du mois 01-2024 (complet : 31 jours)", 31, "0.00",
                  "Part utilisée :        0.00 %", "0.00", "non atteint", "null"},
        MonthCase{"Partial", 3, 2024, 100 * kMiB, 4, 3000,
                  "Orvandile - trafic du mois 03-2024 (en cours : jour 10 sur 31)", 10, "400.00",
                  "Part utilisée :        13.33 %", "1240.00", "pas avant la fin du mois à ce rythme", "null"},
        MonthCase{"PartialReachingThePlanAtItsPace", 3, 2024, 500 * kMiB, 2, 3000,
                  "Orvandile - trafic du mois 03-2024 (en cours : jour 10 sur 31)", 10, "1000.00",
                  "Part utilisée :        33.33 %", "3100.00", "30/03/2024 à ce rythme", "\"2024-03-30\""},
        MonthCase{"Complete", 12, 2023, 50 * kMiB, 31, 3000, "Orvandile - trafic du mois 12-2023 (complet : 31 jours)",
                  31, "1550.00", "Part utilisée :        51.67 %", "1550.00", "non atteint", "null"},
        MonthCase{"OverThePlan", 11, 2023, 150 * kMiB, 30, 3000,
                  "Orvandile - trafic du mois 11-2023 (complet : 30 jours)", 30, "4500.00",
                  "Part utilisée :        150.00 %", "4500.00", "20/11/2023", "\"2023-11-20\""},
        MonthCase{"LeapFebruary", 2, 2024, 10 * kMiB, 29, 200, "Orvandile - trafic du mois 02-2024 (complet : 29 jours)",
                  29, "290.00", "Part utilisée :        145.00 %", "290.00", "20/02/2024", "\"2024-02-20\""},
        MonthCase{"NoPlan", 1, 2024, kMiB, 31, 0, "Orvandile - trafic du mois 01-2024 (complet : 31 jours)", 31,
                  "31.00", "<none>", "31.00", "pas de forfait", "null"}),
    [](const ::testing::TestParamInfo<MonthCase>& param) { return std::string(param.param.name); });

TEST(MonthEstimate, PaceAndTheDayThePlanIsReached) {
  struct Case {
    std::vector<uint32_t> dayMiB;  // days 1 to elapsed
    int daysInMonth;
    uint32_t plan;
    uint64_t monthEndMiB;
    std::optional<int> reachedOn;
    bool already;
  } cases[] = {
      {{}, 31, 3000, 0, std::nullopt, false},               // nothing elapsed yet
      {{0, 0, 0}, 31, 3000, 0, std::nullopt, false},        // no traffic: never
      {{100, 100}, 30, 3000, 3000, 30, false},              // exactly on the last day
      {{100, 100}, 30, 3001, 3000, std::nullopt, false},
      {{300, 300}, 28, 3000, 8400, 10, false},              // exactly on day 10
      {{300, 301}, 28, 3000, 8414, 10, false},
      {{299, 300}, 28, 3000, 8386, 11, false},              // just short of day 10
      {{2000, 1000, 50}, 31, 3000, 31516, 2, true},         // passed on a day counted
      {{0, 0, 3000}, 31, 3000, 31000, 3, true},
      {{10}, 31, 310, 310, 31, false},                      // the last day
      {{10}, 31, 311, 310, std::nullopt, false},
      {{4095, 4095}, 31, 0, 126945, std::nullopt, false},   // no plan
  };
  for (const Case& c : cases) {
    MonthCounters counters;
    for (std::size_t i = 0; i < c.dayMiB.size(); ++i) counters.days[i].received = c.dayMiB[i] * kMiB;
    const MonthEstimate estimate =
        EstimateMonthEnd(counters, static_cast<int>(c.dayMiB.size()), c.daysInMonth, c.plan);
    SCOPED_TRACE(::testing::Message() << "plan " << c.plan << ", " << c.dayMiB.size() << " days");
    EXPECT_EQ(estimate.monthEndBytes / kMiB, c.monthEndMiB);
    EXPECT_EQ(estimate.planReachedOn, c.reachedOn);
    EXPECT_EQ(estimate.planReachedAlready, c.already);
  }
}

TEST(ReportMonths, OnlyTheLastTwelveInTheirOneSpelling) {
  const LocalDate today{5, 2, 2024};
  struct Case {
    const char* text;
    bool parsed;
    bool within;
  } cases[] = {
      {"02-2024", true, true},  {"03-2023", true, true},   {"01-2024", true, true},
      {"02-2023", true, false}, {"03-2024", true, false},  {"12-2099", true, false},
      {"2-2024", false, false}, {"13-2023", false, false}, {"00-2024", false, false},
      {"02/2024", false, false}, {"02-24", false, false},  {"02-2024 ", false, false},
      {"+2-2024", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    const std::optional<ReportMonth> month = ParseReportMonth(c.text);
    EXPECT_EQ(month.has_value(), c.parsed) << c.text;
    if (month) {
      EXPECT_EQ(WithinLastTwelveMonths(*month, today), c.within) << c.text;
    }
  }
  const ReportMonth oldest = OldestReportMonth(today);
  EXPECT_EQ(oldest.month, 3);
  EXPECT_EQ(oldest.year, 2023);
  EXPECT_EQ(OldestReportMonth(LocalDate{31, 12, 2024}).month, 1);
  EXPECT_EQ(OldestReportMonth(LocalDate{31, 12, 2024}).year, 2024);
}

TEST(ReportFaults, DamagedValuesAreNamed) {
  struct Case {
    const char* name;
    void (*damage)();
    const char* fault;
  } cases[] = {
      {"day stored as text", [] { StoreText(MonthKeyPath(3, 2024), SentValueName(4), "12"); },
       "valeur endommagée Software\\Orvandile\\Stats\\03-2024\\Day04_OutBytes : REG_SZ de 3 octets au lieu d'un "
       "REG_DWORD de 4"},
      {"day of two bytes",
       [] { RegKey::Create(MonthKeyPath(3, 2024)).WriteValue(ReceivedValueName(1), RegValue{REG_DWORD, "ab"}); },
       "valeur endommagée Software\\Orvandile\\Stats\\03-2024\\Day01_InBytes : REG_DWORD de 2 octets au lieu d'un "
       "REG_DWORD de 4"},
      {"plan as text", [] { StoreText(kSettingsKeyPath, kPlanValueName, "3000"); },
       "valeur endommagée Software\\Orvandile\\Forfait en Mo : REG_SZ de 5 octets au lieu d'un REG_DWORD de 4"},
      {"ISP figures cut short",
       [] {
         RegKey::Create(kKeptIspFiguresKeyPath).WriteValue(kLastCompleteFetchValue, RegValue{REG_BINARY, "\x01"});
       },
       "valeur endommagée Software\\Orvandile\\IspFigures\\LastCompleteFetch : pas un relevé du FAI lisible"},
  };
  for (const Case& c : cases) {
    TempRegistry registry;
    StoreDay(3, 2024, 1, 1, 1);
    c.damage();
    StoreFault fault;
    ReadMonthReport(ReportMonth{3, 2024}, kToday, fault);
    EXPECT_EQ(fault.text, c.fault) << c.name;
  }
}

TEST(KeptIspFigures, RoundTripAndTheMonthsTheyHold) {
  TempRegistry registry;
  StoreFault fault;
  EXPECT_FALSE(ReadKeptIspFigures(fault).has_value());
  EXPECT_FALSE(fault);

  TrafficTable table;
  table.At(1, 1) = DayTraffic{65535, 1, 7, 7};
  table.At(12, 31) = DayTraffic{300, 20, 7, 7};
  ASSERT_TRUE(KeepIspFigures(table, LocalDate{14, 7, 2001}));
  const std::optional<KeptIspFigures> kept = ReadKeptIspFigures(fault);
  ASSERT_TRUE(kept.has_value()) << fault.text;
  EXPECT_EQ(kept->fetched.day, 14);
  EXPECT_EQ(kept->fetched.month, 7);
  EXPECT_EQ(kept->fetched.year, 2001);
  EXPECT_EQ(kept->table.At(1, 1).ispIn, 65535);
  EXPECT_EQ(kept->table.At(1, 1).ispOut, 1);
  EXPECT_EQ(kept->table.At(1, 1).ownIn, 0);  // only the ISP's are kept
  EXPECT_EQ(kept->table.At(12, 31).ispIn, 300);
  EXPECT_TRUE(kept->HoldsMonth(7, 2001));
  EXPECT_TRUE(kept->HoldsMonth(8, 2000));
  EXPECT_FALSE(kept->HoldsMonth(8, 2001));
  EXPECT_FALSE(kept->HoldsMonth(7, 2000));
}

}  // namespace
