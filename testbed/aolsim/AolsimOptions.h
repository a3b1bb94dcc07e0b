#pragma once
// aolsim's options: the AOL client's own "-n" and "-p", and the classes,
// captions and behaviour that tests change. Every "--name VALUE" option can
// also come from the environment as AOLSIM_NAME (dashes as underscores), so
// that a program started by the supervisor can be set up by its test.

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The password aolsim takes as right unless told otherwise.
inline constexpr const char* kDefaultRightPassword = "sésame";

struct AolsimOptions {
  // AOL's windows.
  std::string frameClass = "AOL Frame25";
  std::string frameCaption = "America Online";
  std::string childClass = "AOL Child";
  std::string editClass = "_AOL_Edit";
  std::string staticClass = "_AOL_Static";
  std::string signOnCaption = "Connexion";
  std::string signOffCaption = "A Bientôt";
  std::string welcomeCaption = "Bienvenue, ";  // followed by the screen name
  std::string failureClass = "AOL Modal";
  std::string failureCaption = "La connexion a échoué";
  std::string noticeText = "Mot de passe enregistré";
  bool noticeAfterField = false;  // the notice below the field in the window order

  // The session.
  std::string rightPassword = kDefaultRightPassword;
  std::string screenName;                     // -n
  std::optional<std::string> storedPassword;  // -p
  std::string tunnel;                         // HOST:PORT of the access server; none when empty
  std::string adapterAlias = "AOL Adapter";
  std::string logPath;
  // The Win32 stand-in: the native program that brings its tunnel up
  // (default aoltunnel-client beside it), and a sign-on window whose thread
  // stops answering at the first key, as a hung client does.
  std::string tunnelHelper;
  bool hangOnKey = false;
  // Static texts added to the sign-on window, as a busier client has them
  // (for the benchmarks of a walk).
  int extraWindows = 0;

  std::vector<std::string> argv;  // as started, for the log
};

// An environment variable's value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// False, with a reason, on an option it does not know or one without its value.
bool ParseAolsimOptions(int argc, char** argv, AolsimOptions* options, std::string* error,
                        const EnvironmentLookup& lookup = std::getenv);

// The command line fit for the log: the value of "-p" masked.
std::string DescribeArguments(const std::vector<std::string>& argv);
