#pragma once
// The ISP quota fetch: the twelve month pages fetched, parsed into the isp
// fields of the TrafficTable, and every failure told to the user once per
// run, in a box that tells and holds nothing: neither the fetch, which ends
// and is started again by the next tick, nor the program's other windows.

#include <chrono>
#include <functional>
#include <string>

#include "http/HttpGet.h"
#include "platform/clock/Waiter.h"
#include "platform/ui/ShowMessageOnce.h"
#include "quota/LocalCalendar.h"
#include "quota/QuotaFlags.h"
#include "quota/TrafficTable.h"

inline constexpr int kQuotaPageAttempts = 6;
inline constexpr std::chrono::milliseconds kQuotaRetryPause{10000};

inline constexpr const char* kQuotaConnectionMessage =
    "Connection à la base de données NC impossible";
inline constexpr const char* kQuotaNotHttpMessage = "Pas HTTP";
inline constexpr const char* kQuotaNoModemMessage =
    "Pas de  N° de modem, impossible d'accéder aux quotas";
inline constexpr const char* kQuotaNoModemTitle = "ERREUR";

// Fetches one page; none on failure (HttpGet's contract).
using QuotaPageGetter = std::function<HttpResponse*(const std::string& url)>;
// Full path of a data file, or empty (SearchPath's contract).
using QuotaFileFinder = std::function<std::string(const std::string& fileName)>;

// HttpGet with these options, no chunk limit and its default user agent.
QuotaPageGetter MakeQuotaPageGetter(HttpGetOptions options);
// SearchPath.
std::string FindQuotaFile(const std::string& fileName);

// Parses one month's page with the tokens of "quotas.dat", read afresh for
// every page; -1 when the file cannot be found or read.
int ParseQuotaPage(const char* page, int length, int month, TrafficTable& table,
                   const QuotaFileFinder& findFile = FindQuotaFile);

// What one fetch works with. The program's parts come from its bundle and
// last the whole run, so that a fetch thread left running at exit finds them.
struct QuotaFetchJob {
  TrafficTable& table;
  QuotaFlags& flags;
  Waiter& waiter;
  MessageBoxes boxes;
  QuotaPageGetter getPage;
  QuotaFileFinder findFile = FindQuotaFile;
  // True once the program is ending: the fetch then stops before its next
  // request or message box (a box waits on the UI thread, which may be gone).
  std::function<bool()> stopRequested = nullptr;
  // The date a complete fetch's figures are kept in the store under, for the
  // report after the program has ended; without a calendar nothing is kept.
  const LocalCalendar* calendar = nullptr;
};

// The fetch thread's body: 0 when all twelve months were stored, else 1. Its
// last action is QuotaFlags::FinishFetch.
int QuotaFetchThread(QuotaFetchJob& job);
