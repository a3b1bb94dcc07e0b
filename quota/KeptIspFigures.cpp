#include "quota/KeptIspFigures.h"

#include <cstdint>
#include <string>

#include "platform/registry/RegKey.h"
#include "quota/QuotaChartRules.h"

namespace {

constexpr uint16_t kFormat = 1;
constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kBytes = kHeaderBytes + std::size_t{kMonthsInTable} * kDaysInTableMonth * 4;

void PutWord(std::string& bytes, uint16_t word) {
  bytes.push_back(static_cast<char>(word & 0xFF));
  bytes.push_back(static_cast<char>(word >> 8));
}

uint16_t WordAt(const std::string& bytes, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

}  // namespace

bool KeptIspFigures::HoldsMonth(int month, int year) const {
  return TrafficTable::ValidMonth(month) && year == YearOfMonth(month, fetched.month, fetched.year);
}

bool KeepIspFigures(const TrafficTable& table, const LocalDate& fetched) {
  std::string bytes;
  bytes.reserve(kBytes);
  PutWord(bytes, kFormat);
  PutWord(bytes, static_cast<uint16_t>(fetched.year));
  bytes.push_back(static_cast<char>(fetched.month));
  bytes.push_back(static_cast<char>(fetched.day));
  for (int month = 1; month <= kMonthsInTable; ++month) {
    for (int day = 1; day <= kDaysInTableMonth; ++day) {
      PutWord(bytes, table.At(month, day).ispIn);
      PutWord(bytes, table.At(month, day).ispOut);
    }
  }
  return RegKey::Create(kKeptIspFiguresKeyPath).WriteValue(kLastCompleteFetchValue, RegValue{REG_BINARY, bytes}) ==
         ERROR_SUCCESS;
}

std::optional<KeptIspFigures> ReadKeptIspFigures(StoreFault& fault) {
  std::optional<std::string> bytes = StoredKey(kKeptIspFiguresKeyPath, fault).ReadBinary(kLastCompleteFetchValue);
  if (!bytes) return std::nullopt;
  KeptIspFigures kept;
  const bool shaped = bytes->size() == kBytes && WordAt(*bytes, 0) == kFormat;
  if (shaped) {
    kept.fetched = LocalDate{static_cast<uint8_t>((*bytes)[5]), static_cast<uint8_t>((*bytes)[4]), WordAt(*bytes, 2)};
  }
  const LocalDate& date = kept.fetched;
  if (!shaped || !TrafficTable::ValidMonth(date.month) || date.day < 1 ||
      date.day > DaysInMonth(date.month, date.year)) {
    fault.text = std::string("valeur endommagée ") + kKeptIspFiguresKeyPath + "\\" + kLastCompleteFetchValue +
                 " : pas un relevé du FAI lisible";
    return std::nullopt;
  }
  std::size_t at = kHeaderBytes;
  for (int month = 1; month <= kMonthsInTable; ++month) {
    for (int day = 1; day <= kDaysInTableMonth; ++day, at += 4) {
      kept.table.At(month, day).ispIn = WordAt(*bytes, at);
      kept.table.At(month, day).ispOut = WordAt(*bytes, at + 2);
    }
  }
  return kept;
}
