#include "quota/QuotaPageParser.h"

#include <cctype>
#include <algorithm>

#include "platform/text/ReadDecimal.h"
#include <cstdint>
#include <optional>

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool BeginsWithDigit(std::string_view text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()));
}

// The page's text ends at its first zero byte, as a C string does.
std::string_view AsText(std::string_view page) {
  const std::size_t zero = page.find('\0');
  return zero == npos ? page : page.substr(0, zero);
}

struct Volume {
  int result = 0;  // 0, or the negative parser result
  uint16_t megabytes = 0;
};

// A volume between `start` and `end` found from `position`. None when `start`
// does not occur in the rest of the page; the position then stays.
std::optional<Volume> ReadVolume(std::string_view page, std::size_t& position,
                                 const std::string& start, const std::string& end,
                                 int notFound, int invalid) {
  const std::size_t found = page.find(start, position);
  if (found == npos) {
    return std::nullopt;
  }
  const std::size_t textStart = found + start.size();
  const std::size_t textEnd = page.find(end, textStart);
  if (textEnd == npos) {
    return Volume{kQuotaLastTokenMissing, 0};
  }
  const std::string_view text = page.substr(textStart, textEnd - textStart);
  if (!BeginsWithDigit(text)) {
    return Volume{notFound, 0};
  }
  const int value = ReadDecimal(text);
  if (value < 0) {
    return Volume{invalid, 0};
  }
  // The next search starts past the end token by the volume's length; never past the page.
  position = std::min(page.size(), textEnd + text.size());
  return Volume{0, static_cast<uint16_t>(value)};
}

// Each day without a row of its own carries the value of the last day before it.
void MakeNonDecreasing(TrafficTable& table, int month) {
  for (int day = 2; day <= kDaysInTableMonth; ++day) {
    DayTraffic& today = table.At(month, day);
    const DayTraffic& yesterday = table.At(month, day - 1);
    if (today.ispIn < yesterday.ispIn) {
      today.ispIn = yesterday.ispIn;
    }
    if (today.ispOut < yesterday.ispOut) {
      today.ispOut = yesterday.ispOut;
    }
  }
}

}  // namespace

int ParseQuotaPageWithTokens(std::string_view rawPage, int month, const QuotaTokens& tokens,
                             TrafficTable& table) {
  if (!TrafficTable::ValidMonth(month)) {
    return kQuotaMonthInvalid;
  }
  const std::string_view page = AsText(rawPage);
  const std::size_t tableStart = page.find(tokens.tableStart);
  if (tableStart == npos) {
    return 0;
  }
  std::size_t rowStart = page.find(tokens.rowStart, tableStart);
  int days = 0;
  while (rowStart != npos) {
    const std::size_t dayStart = rowStart + tokens.rowStart.size();
    const std::size_t dayEnd = page.find(tokens.dayEnd, dayStart);
    if (dayEnd == npos) {
      return kQuotaFirstTokenMissing;
    }
    const std::string_view dayText = page.substr(dayStart, dayEnd - dayStart);
    if (dayText.empty() || !std::isalpha(static_cast<unsigned char>(dayText.front()))) {
      return kQuotaDayNotFound;
    }
    // The number starts one character after the separator's first character.
    const std::size_t separator = dayText.find(tokens.daySeparator);
    if (separator == npos) {
      return kQuotaDayNotFound;
    }
    const int day = ReadDecimal(dayText.substr(std::min(dayText.size(), separator + 1)));
    if (!TrafficTable::ValidDay(day)) {
      return kQuotaDayInvalid;
    }
    std::size_t position = std::min(page.size(), dayEnd + dayText.size());

    const std::optional<Volume> in = ReadVolume(page, position, tokens.inStart, tokens.inEnd,
                                                kQuotaInNotFound, kQuotaInInvalid);
    if (in) {
      if (in->result != 0) {
        return in->result;
      }
      table.At(month, day).ispIn = in->megabytes;
    }
    const std::optional<Volume> out = ReadVolume(page, position, tokens.outStart, tokens.outEnd,
                                                 kQuotaOutNotFound, kQuotaOutInvalid);
    if (out) {
      if (out->result != 0) {
        return out->result;
      }
      table.At(month, day).ispOut = out->megabytes;
      ++days;
      MakeNonDecreasing(table, month);
    }
    rowStart = page.find(tokens.rowStart, position);
  }
  return days;
}

std::string QuotaParseMessage(int result) {
  switch (result) {
    case kQuotaFileUnreadable: return "Erreur de lecture de Quotas.dat";
    case kQuotaDayInvalid: return "nDay invalide";
    case kQuotaDayNotFound: return "nDay non trouvé";
    case kQuotaInInvalid: return "nIn invalide";
    case kQuotaInNotFound: return "nIn non trouvé";
    case kQuotaOutInvalid: return "nOut invalide";
    case kQuotaOutNotFound: return "nOut non trouvé";
    case kQuotaFirstTokenMissing: return "Token pFirst non trouvé";
    case kQuotaLastTokenMissing: return "Token pLast non trouvé";
    default: return "Erreur inconnue";
  }
}
