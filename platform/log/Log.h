#pragma once
// The program's log: what went wrong and why, on standard error (which the
// journal keeps), one channel per part, through Qt's logging categories
// ("orvandile.routes" and so on), so that QT_LOGGING_RULES can pick them.
// What the user must know is said in a box as well; the log has the rest.

#include <string>

enum class LogChannel { kHelper, kRoutes, kPing, kClock, kAgent, kShell, kSession };

void LogWarning(LogChannel channel, const std::string& text);
void LogInfo(LogChannel channel, const std::string& text);

// The category's name, "orvandile.ping" for kPing.
const char* LogChannelName(LogChannel channel);
