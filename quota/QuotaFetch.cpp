#include "quota/QuotaFetch.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "quota/KeptIspFigures.h"
#include "quota/QuotaPageParser.h"
#include "quota/QuotaSettings.h"
#include "quota/QuotaTokens.h"
#include "quota/QuotaUrl.h"

namespace {

// How one month ended.
struct MonthOutcome {
  enum State {
    kParsed,
    kFailed,   // the message is shown once and stops the fetch
    kStopped,  // cut short by a reset or the program's end; nothing shown
  };
  State state = kParsed;
  std::string message;
};

MonthOutcome Parsed() { return MonthOutcome{MonthOutcome::kParsed, {}}; }
MonthOutcome Failure(std::string message) { return MonthOutcome{MonthOutcome::kFailed, std::move(message)}; }
MonthOutcome Stopped() { return MonthOutcome{MonthOutcome::kStopped, {}}; }

// A reset overtook the fetch, or the program is ending.
bool MustStop(const QuotaFetchJob& job) {
  return job.flags.RestartRequested() || (job.stopRequested && job.stopRequested());
}

// Six attempts, each failure followed by a pause.
HttpResponsePtr GetWithRetries(QuotaFetchJob& job, const std::string& url, bool& stopped) {
  for (int attempt = 0; attempt < kQuotaPageAttempts; ++attempt) {
    if (HttpResponse* reply = job.getPage(url)) {
      return HttpResponsePtr(reply);
    }
    if (!job.waiter.Wait(kQuotaRetryPause) || MustStop(job)) {
      stopped = true;
      return nullptr;
    }
  }
  return nullptr;
}

MonthOutcome FetchMonth(QuotaFetchJob& job, const std::string& host, const std::string& login,
                        const std::string& modemNumber, int month) {
  const std::optional<std::string> url = QuotaPageUrl(host, login, modemNumber, month);
  if (!url) {
    return Failure(kQuotaConnectionMessage);  // no request can carry it
  }
  bool stopped = false;
  const HttpResponsePtr reply = GetWithRetries(job, *url, stopped);
  if (stopped) {
    return Stopped();
  }
  if (!reply) {
    return Failure(kQuotaConnectionMessage);
  }
  if (reply->length < 4 || std::memcmp(reply->data, "HTTP", 4) != 0) {
    return Failure(kQuotaNotHttpMessage);
  }
  const int result = ParseQuotaPage(reply->data, reply->length, month, job.table, job.findFile);
  if (result < 0) {
    return Failure(QuotaParseMessage(result));
  }
  return Parsed();
}

// Fetches every month; true when all twelve were parsed.
bool FetchAllMonths(QuotaFetchJob& job) {
  job.table.ClearIsp();
  std::string login;
  ReadLogin(login);  // an empty login is sent as it is
  std::string modemNumber;
  if (!ReadModemNumber(modemNumber)) {
    if (!MustStop(job) &&
        job.flags.modemMessagePending.exchange(0, std::memory_order_acq_rel) != 0) {
      job.boxes.presenter.Tell(kQuotaNoModemMessage, kQuotaNoModemTitle, MB_OK | MB_ICONERROR);
    }
    return false;
  }
  const std::string host = ReadIspHost();
  for (int month = 1; month <= kMonthsInTable; ++month) {
    if (MustStop(job)) {
      return false;
    }
    const MonthOutcome outcome = FetchMonth(job, host, login, modemNumber, month);
    switch (outcome.state) {
      case MonthOutcome::kParsed:
        break;
      case MonthOutcome::kFailed:
        if (!MustStop(job)) {
          TellMessageOnce(job.boxes, outcome.message, MB_ICONERROR);
        }
        return false;
      case MonthOutcome::kStopped:
        return false;
    }
  }
  return true;
}

}  // namespace

QuotaPageGetter MakeQuotaPageGetter(HttpGetOptions options) {
  return [options = std::move(options)](const std::string& url) {
    return HttpGet(url, kNoChunkLimit, nullptr, options);
  };
}

int ParseQuotaPage(const char* page, int length, int month, TrafficTable& table,
                   const QuotaFileFinder& findFile) {
  const std::string path = findFile(kQuotaFileName);
  if (path.empty()) {
    return kQuotaFileUnreadable;
  }
  const std::optional<QuotaTokens> tokens = ReadQuotaTokensFile(path);
  if (!tokens) {
    return kQuotaFileUnreadable;
  }
  const std::string_view text(page, length > 0 ? static_cast<std::size_t>(length) : 0);
  return ParseQuotaPageWithTokens(text, month, *tokens, table);
}

int QuotaFetchThread(QuotaFetchJob& job) {
  const bool allMonthsStored = FetchAllMonths(job);
  // Before the flags: once they are down the table may be cleared by a new fetch.
  if (allMonthsStored && job.calendar != nullptr) KeepIspFigures(job.table, job.calendar->Today());
  job.flags.FinishFetch(allMonthsStored);
  return allMonthsStored ? 0 : 1;
}
