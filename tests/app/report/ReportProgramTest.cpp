// orvandile-report run as the user runs it, on a store the test fills: the
// report of today's month and of the one before, the chart file, and the
// errors, none of which changes the store.

#include <sys/stat.h>

#include <QImage>
#include <sqlite3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "quota/CounterKeys.h"
#include "quota/KeptIspFigures.h"
#include "quota/QuotaChartLayout.h"
#include "quota/QuotaChartRules.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"
#include "tests/support/Command.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;

LocalDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

bool SameDay(const LocalDate& a, const LocalDate& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

std::string MonthText(int month, int year) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%d", month, year);
  return text;
}

// The month `back` months before today's.
std::pair<int, int> MonthsBefore(const LocalDate& today, int back) {
  const int index = today.year * 12 + today.month - 1 - back;
  return {index % 12 + 1, index / 12};
}

// The store's file as it stands: bytes and modification time.
struct FileState {
  bool exists = false;
  std::string bytes;
  timespec modified{};
  bool operator==(const FileState& other) const {
    return exists == other.exists && bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileState StateOf(const std::string& path) {
  FileState state;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return state;
  state.exists = true;
  state.modified = info.st_mtim;
  std::ifstream file(path, std::ios::binary);
  state.bytes.assign(std::istreambuf_iterator<char>(file), {});
  return state;
}

struct ReportRun {
  int exitCode = -1;
  std::string out;
  std::string all;  // standard output and error
};

class ReportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    today_ = Today();
    StoreDword(kSettingsKeyPath, kPlanValueName, 3000);
  }

  // Runs the program; again when the day turned meanwhile, so that the test
  // and the program agree on today.
  ReportRun Report(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), ORV_REPORT_PROGRAM);
    for (;;) {
      const LocalDate before = Today();
      ReportRun run;
      CommandOptions quiet;
      quiet.errorsInOutput = false;
      run.out = RunCommand(arguments, quiet).output;
      const CommandResult all = RunCommand(arguments);
      run.exitCode = all.exitCode;
      run.all = all.output;
      if (SameDay(before, Today())) {
        today_ = before;
        return run;
      }
    }
  }
  void StoreDay(int month, int year, int day, uint32_t in, uint32_t out) {
    StoreDword(MonthKeyPath(month, year), ReceivedValueName(day), in);
    StoreDword(MonthKeyPath(month, year), SentValueName(day), out);
  }

  TempRegistry registry_;
  LocalDate today_;
};

TEST_F(ReportProgramTest, TodaysMonthAsTextAndAnEarlierOneAsJson) {
  StoreDay(today_.month, today_.year, 1, 100 * kMiB, 10 * kMiB);
  const auto [month, year] = MonthsBefore(today_, 11);
  StoreDay(month, year, 2, 512 * kMiB, kMiB / 2);

  const ReportRun text = Report({});
  EXPECT_EQ(text.exitCode, 0) << text.all;
  EXPECT_TRUE(text.out.starts_with("Orvandile - trafic du mois " + MonthText(today_.month, today_.year) +
                                   " (en cours : jour " + std::to_string(today_.day)))
      << text.out;
  EXPECT_NE(text.out.find("       100.00         10.00        110.00\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Total du mois :        110.00 Mio\n"), std::string::npos) << text.out;

  const ReportRun json = Report({"--month", MonthText(month, year), "--json"});
  EXPECT_EQ(json.exitCode, 0) << json.all;
  EXPECT_TRUE(json.out.starts_with("{\n  \"version\": 1,\n  \"month\": \"" + MonthText(month, year) + "\",\n"))
      << json.out;
  EXPECT_NE(json.out.find("\"total_bytes\": 537395200,"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"isp\": null\n}\n"), std::string::npos) << json.out;

  const ReportRun help = Report({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("total du mois / jours écoulés × jours du mois"), std::string::npos);
}

// The colours of the chart's pens in the picture, by the sets drawn.
std::set<QRgb> ColoursOf(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  }
  return colours;
}

QRgb Rgb(ChartColour colour) { return qRgb(colour.red, colour.green, colour.blue) & 0xFFFFFF; }

// Last month's report and chart, without and then with the ISP's figures.
// ORV_REPORT_SAMPLE=folder keeps the text and the picture there (the README's).
TEST_F(ReportProgramTest, ChartFileWithTheOwnFiguresAndTheIspsWhenKept) {
  const auto [month, year] = MonthsBefore(today_, 1);
  TrafficTable fetched;
  uint64_t in = 0;
  uint64_t out = 0;
  for (int day = 1; day <= 31; ++day) {
    const uint32_t dayIn = (55 + (day * 37) % 90) * kMiB + (day * 7919u) % kMiB;
    const uint32_t dayOut = (4 + (day * 13) % 12) * kMiB + (day * 104729u) % kMiB;
    if (day <= DaysInMonth(month, year)) {
      StoreDay(month, year, day, dayIn, dayOut);
      in += dayIn;
      out += dayOut;
    }
    // The ISP counts a little more than the card, in whole megabytes.
    fetched.At(month, day) = DayTraffic{uint16_t(in * 104 / 100 >> 20), uint16_t(out * 104 / 100 >> 20), 0, 0};
  }
  const std::string chart = registry_.folder() + "/mois.png";
  const std::vector<std::string> arguments = {"--month", MonthText(month, year), "--chart", chart};

  ASSERT_EQ(Report(arguments).exitCode, 0);
  const QImage ownOnly(QString::fromStdString(chart));
  ASSERT_FALSE(ownOnly.isNull());
  EXPECT_EQ(ownOnly.size(), QSize(588, 328));
  const std::set<QRgb> colours = ColoursOf(ownOnly);
  for (const ChartColour pen : {kBudgetColour, kTotalColour, kReceivedColour, kSentColour}) {
    EXPECT_TRUE(colours.count(Rgb(pen))) << int(pen.red) << "," << int(pen.green) << "," << int(pen.blue);
  }

  ASSERT_TRUE(KeepIspFigures(fetched, today_));
  ASSERT_EQ(std::remove(chart.c_str()), 0);
  const ReportRun withIsp = Report(arguments);
  ASSERT_EQ(withIsp.exitCode, 0) << withIsp.all;
  EXPECT_NE(withIsp.out.find("Chiffres du FAI :      "), std::string::npos);
  EXPECT_EQ(withIsp.out.find("pas de relevé complet"), std::string::npos) << withIsp.out;
  const QImage both(QString::fromStdString(chart));
  ASSERT_EQ(both.size(), ownOnly.size());
  EXPECT_NE(both, ownOnly);  // the ISP's curves drawn, the own ones thinner

  if (const char* sample = std::getenv("ORV_REPORT_SAMPLE")) {
    std::ofstream(std::string(sample) + "/report-sample.txt") << withIsp.out;
    both.save(QString::fromStdString(std::string(sample) + "/report-chart.png"));
  }
}

// The store's folder as it stands: the names of its files.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A program holding the store as the running program does: the store's log
// open (its -wal and -shm beside it), and with `exclusive` the file itself.
class StoreHolder {
 public:
  StoreHolder(const std::string& path, bool exclusive) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (exclusive) sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO vals(key, name, type, data) VALUES(0, 'held', 4, x'01000000');"
                      "COMMIT", nullptr, nullptr, nullptr);
    if (exclusive) sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~StoreHolder() { sqlite3_close(db_); }
  StoreHolder(const StoreHolder&) = delete;
  StoreHolder& operator=(const StoreHolder&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(ReportProgramTest, ReadsTheStoreWhereverTheProgramKeepsItAndMakesNothingBesideIt) {
  StoreDay(today_.month, today_.year, 1, 7 * kMiB, kMiB);
  const std::string folder = registry_.folder() + "/store";
  const std::set<std::string> files = FilesIn(folder);
  ASSERT_EQ(files, std::set<std::string>{"registry.sqlite3"}) << "the writes' log is gone with their connection";

  // A folder no one may write, read by a user who does not own it.
  chmod(registry_.folder().c_str(), 0755);
  chmod(folder.c_str(), 0555);
  chmod(registry_.path().c_str(), 0444);
  std::vector<std::string> asOther;
  if (geteuid() == 0) asOther = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  asOther.push_back(ORV_REPORT_PROGRAM);
  const CommandResult read = RunCommand(asOther);
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(read.exitCode, 0) << read.output;
  EXPECT_NE(read.output.find(" 7.00          1.00          8.00"), std::string::npos) << read.output;
  EXPECT_EQ(FilesIn(folder), files);

  // While the program has it open: its log is read, and nothing is added.
  {
    StoreHolder running(registry_.path(), false);
    const std::set<std::string> withLog = FilesIn(folder);
    const ReportRun run = Report({});
    EXPECT_EQ(run.exitCode, 0) << run.all;
    EXPECT_EQ(FilesIn(folder), withLog);
  }

  // The program's rule for where the store is: $XDG_CONFIG_HOME, when no
  // variable names the file itself.
  const std::string config = registry_.folder() + "/config";
  unsetenv("ORVANDILE_REGISTRY");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  StoreDword(kSettingsKeyPath, kPlanValueName, 1234);
  const ReportRun elsewhere = Report({});
  unsetenv("XDG_CONFIG_HOME");
  setenv("ORVANDILE_REGISTRY", registry_.path().c_str(), 1);
  EXPECT_TRUE(std::filesystem::exists(config + "/orvandile/registry.sqlite3"));
  EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.all;
  EXPECT_NE(elsewhere.out.find("Forfait :              1234 Mo"), std::string::npos) << elsewhere.out;
}

TEST_F(ReportProgramTest, AStoreThatAnotherProgramHoldsIsSaidBusyAtOnce) {
  StoreDay(today_.month, today_.year, 1, 7 * kMiB, kMiB);
  StoreHolder holder(registry_.path(), true);
  const ReportRun run = Report({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.all.find("le registre d'Orvandile est occupé par un autre programme"), std::string::npos) << run.all;
  EXPECT_EQ(run.all.find("endommagé"), std::string::npos) << run.all;
}

struct ErrorCase {
  const char* name;
  void (*prepare)(const TempRegistry& registry);
  std::vector<std::string> arguments;  // "{chart}" stands for a chart file in the test's folder
  int exitCode;
  const char* message;
};

void NoStore(const TempRegistry& registry) { std::filesystem::remove_all(registry.folder() + "/store"); }
void DamagedDay(const TempRegistry&) {
  const LocalDate today = Today();
  StoreText(MonthKeyPath(today.month, today.year), ReceivedValueName(1), "beaucoup");
}
void NotAStore(const TempRegistry& registry) {
  std::filesystem::remove_all(registry.folder() + "/store");
  std::filesystem::create_directories(registry.folder() + "/store");
  std::ofstream(registry.path()) << "ceci n'est pas un registre\n";
}
void Nothing(const TempRegistry&) {}

class ReportErrors : public ReportProgramTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ReportErrors, ClearMessageNonZeroExitAndNoWrite) {
  const ErrorCase& c = GetParam();
  c.prepare(registry_);
  const std::string chart = registry_.folder() + "/mois.png";
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(argument == "{chart}" ? chart : argument);
  const FileState before = StateOf(registry_.path());

  const ReportRun run = Report(arguments);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.out, "");  // all of it on standard error
  EXPECT_TRUE(run.all.starts_with("orvandile-report: ")) << run.all;
  EXPECT_NE(run.all.find(c.message), std::string::npos) << run.all;
  EXPECT_TRUE(StateOf(registry_.path()) == before);
  EXPECT_FALSE(std::filesystem::exists(chart));
  if (!before.exists) {
    EXPECT_FALSE(std::filesystem::exists(registry_.folder() + "/store"));
  }
}

std::string OutsideTheTwelve() {
  const auto [month, year] = MonthsBefore(Today(), 12);
  return MonthText(month, year);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportErrors,
    ::testing::Values(
        ErrorCase{"NoStore", NoStore, {"--chart", "{chart}"}, 1, "pas de registre d'Orvandile en "},
        ErrorCase{"NotAStore", NotAStore, {"--chart", "{chart}"}, 1, "le registre d'Orvandile est endommagé"},
        ErrorCase{"DamagedValue", DamagedDay, {"--json", "--chart", "{chart}"}, 1,
                  "\\Day01_InBytes : REG_SZ de 9 octets au lieu d'un REG_DWORD de 4"},
        ErrorCase{"MonthOutsideTheTwelve", Nothing, {"--month", OutsideTheTwelve(), "--chart", "{chart}"}, 2,
                  "n'est pas des douze derniers"},
        ErrorCase{"MonthMisspelt", Nothing, {"--month", "7-2001"}, 2, "il s'écrit MM-AAAA"},
        ErrorCase{"MonthMissing", Nothing, {"--month"}, 2, "l'option --month attend une valeur"},
        ErrorCase{"UnknownOption", Nothing, {"--csv"}, 2, "option inconnue « --csv »"},
        ErrorCase{"ChartNotWritable", Nothing, {"--chart", "/nonexistent-folder/mois.png"}, 1,
                  "le graphique n'a pas pu être écrit dans /nonexistent-folder/mois.png"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

}  // namespace
