// The session supervisor on its own, against the real X display: it starts
// aolsim (from this program's folder), follows it tick by tick and prints
// what it sees. See DemoOptions.h for the command line.

#include "platform/process/Process.h"
#include "platform/windows/X11WindowSystem.h"
#include "session/SessionSupervisor.h"
#include "settings/SettingsStore.h"
#include "testbed/supervisor-demo/DemoConsole.h"
#include "testbed/supervisor-demo/DemoOptions.h"
#include "testbed/supervisor-demo/TracingWindowSystem.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The right password of aolsim when nothing else is said.
constexpr const char* kAolsimPassword = "sésame";

std::string OwnFolder() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/'));
}

Settings DemoSettings(const DemoOptions& options) {
  Settings settings;
  if (options.useRegistry) LoadSettings(settings);
  settings.autoStart = 1;
  settings.aolPath = OwnFolder();
  settings.aolStrings[kAolExeName] = "aolsim";
  if (options.login) settings.login = *options.login;
  if (settings.login.empty()) settings.login = "jean";
  if (options.password) settings.password = *options.password;
  if (settings.password.empty()) settings.password = kAolsimPassword;
  if (options.hideAol) settings.hideAol = 1;
  if (options.forceRouteDialer) settings.forceRouteDialer = 1;
  settings.hide = 0;
  return settings;
}

bool Due(const std::optional<int>& at, int second) { return at && *at == second; }

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  std::string message;
  if (!ParseDemoOptions(argc, argv, &options, &message)) {
    std::fputs(message.c_str(), stderr);
    return 2;
  }
  std::string error;
  std::unique_ptr<WindowSystem> display = OpenX11WindowSystem("", &error);
  if (!display) {
    std::fprintf(stderr, "orvandile-supervisor-demo: %s\n", error.c_str());
    return 1;
  }
  const Settings settings = DemoSettings(options);
  DemoConsole console;
  TracingWindowSystem windows(*display, [&console](const std::string& line) { console.Say(line); });
  ConsoleSurface surface(console);
  ConsoleLauncher launcher(console);
  AolWindows aol;
  FlagWatcher watcher(console);
  SessionHooks hooks{
      [&] {
        console.Say("session recognised: welcome caption seen on " +
                    std::to_string(watcher.ConnectedTicks() + 1) + " ticks");
      },
      [&] { console.Say("session ended; awaiting AOL's sign-on window"); },
      [&] { console.Say("addresses known"); },
      [&] { console.Say("public address known"); }};
  SessionSupervisor supervisor({windows, launcher, surface, settings, aol}, hooks);

  console.Say("supervisor started; AOL is " + settings.aolPath + "/aolsim, screen name " +
              settings.login);
  auto next = std::chrono::steady_clock::now();
  for (int second = 1; second <= options.seconds; ++second) {
    next += std::chrono::seconds(1);
    std::this_thread::sleep_until(next);
    console.SetSecond(second);
    const WindowHandle aolWindow = supervisor.Automation().FindAolMainWindow();
    if (Due(options.signOffAfter, second) && !launcher.Started().empty()) {
      console.Say("scenario: aolsim signs off (SIGUSR1)");
      kill(launcher.Started().back(), SIGUSR1);
    }
    if (Due(options.toggleAfter, second)) {
      console.Say("scenario: show or hide AOL");
      supervisor.Automation().ToggleAolWindow();
    }
    if (Due(options.killAfter, second) && aolWindow != kNoWindow) {
      console.Say("scenario: Kill AOL");
      supervisor.Automation().KillAolProcess(aolWindow);
    }
    supervisor.Tick();
    watcher.AfterTick(supervisor.State());
  }
  for (int pid : launcher.Started()) {
    if (ProcessExists(pid)) KillProcess(pid);
  }
  console.Say("demo over");
  return 0;
}
