#pragma once
// The helper's log: one line on standard error, which the program passes on
// (and the journal keeps), "orvandile-helper: " first.

[[gnu::format(printf, 1, 2)]] void HelperLog(const char* format, ...);
