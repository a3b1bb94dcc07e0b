#include "platform/log/Log.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(helperLog, "orvandile.helper")
Q_LOGGING_CATEGORY(routesLog, "orvandile.routes")
Q_LOGGING_CATEGORY(pingLog, "orvandile.ping")
Q_LOGGING_CATEGORY(clockLog, "orvandile.clock")
Q_LOGGING_CATEGORY(agentLog, "orvandile.agent")
Q_LOGGING_CATEGORY(shellLog, "orvandile.shell")
Q_LOGGING_CATEGORY(sessionLog, "orvandile.session")

const QLoggingCategory& Category(LogChannel channel) {
  switch (channel) {
    case LogChannel::kHelper: return helperLog();
    case LogChannel::kRoutes: return routesLog();
    case LogChannel::kPing: return pingLog();
    case LogChannel::kClock: return clockLog();
    case LogChannel::kAgent: return agentLog();
    case LogChannel::kShell: return shellLog();
    case LogChannel::kSession: return sessionLog();
  }
  return helperLog();
}

}  // namespace

void LogWarning(LogChannel channel, const std::string& text) {
  qCWarning(Category(channel)).noquote() << QString::fromStdString(text);
}

void LogInfo(LogChannel channel, const std::string& text) {
  qCInfo(Category(channel)).noquote() << QString::fromStdString(text);
}

const char* LogChannelName(LogChannel channel) { return Category(channel).categoryName(); }
