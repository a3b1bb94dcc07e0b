#include "testbed/aolsim/AolsimOptions.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace {

std::map<std::string, std::string*> TextOptions(AolsimOptions& o) {
  return {{"frame-class", &o.frameClass},         {"frame-caption", &o.frameCaption},
          {"child-class", &o.childClass},         {"edit-class", &o.editClass},
          {"static-class", &o.staticClass},       {"signon-caption", &o.signOnCaption},
          {"signoff-caption", &o.signOffCaption}, {"welcome-caption", &o.welcomeCaption},
          {"failure-class", &o.failureClass},     {"failure-caption", &o.failureCaption},
          {"notice-text", &o.noticeText},         {"password-is", &o.rightPassword},
          {"tunnel", &o.tunnel},                  {"adapter-alias", &o.adapterAlias},
          {"log", &o.logPath},                   {"tunnel-helper", &o.tunnelHelper}};
}

std::string EnvironmentName(const std::string& option) {
  std::string name = "AOLSIM_";
  for (char c : option) name += c == '-' ? '_' : static_cast<char>(std::toupper(c));
  return name;
}

}  // namespace

bool ParseAolsimOptions(int argc, char** argv, AolsimOptions* options, std::string* error,
                        const EnvironmentLookup& lookup) {
  auto texts = TextOptions(*options);
  for (auto& [name, value] : texts) {
    if (const char* env = lookup(EnvironmentName(name).c_str())) *value = env;
  }
  if (const char* env = lookup("AOLSIM_NOTICE_AFTER_FIELD")) {
    options->noticeAfterField = std::string(env) == "1";
  }
  if (const char* env = lookup("AOLSIM_HANG_ON_KEY")) options->hangOnKey = std::string(env) == "1";
  if (const char* env = lookup("AOLSIM_EXTRA_WINDOWS")) options->extraWindows = std::atoi(env);
  options->argv.assign(argv, argv + argc);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-n", 0) == 0 && arg.rfind("--", 0) != 0) {
      options->screenName = arg.substr(2);
    } else if (arg.rfind("-p", 0) == 0 && arg.rfind("--", 0) != 0) {
      options->storedPassword = arg.substr(2);
    } else if (arg == "--notice-after-field") {
      options->noticeAfterField = true;
    } else if (arg == "--hang-on-key") {
      options->hangOnKey = true;
    } else if (arg == "--extra-windows" && i + 1 < argc) {
      options->extraWindows = std::atoi(argv[++i]);
    } else if (arg.rfind("--", 0) == 0 && texts.count(arg.substr(2))) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *texts[arg.substr(2)] = argv[++i];
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

std::string DescribeArguments(const std::vector<std::string>& argv) {
  std::string text;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) text += ' ';
    const bool password = i > 0 && argv[i].rfind("-p", 0) == 0 && argv[i].rfind("--", 0) != 0;
    text += password ? "-p****" : argv[i];
  }
  return text;
}
