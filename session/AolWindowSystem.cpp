#include "session/AolWindowSystem.h"

#include "session/AolCommandLine.h"

std::string WineMissingText(const std::string& wineProgram) {
  return "AOL est ici un programme Windows, mais le programme Wine « " + wineProgram +
         " » ne se lance pas : Orvandile ne voit pas les fenêtres d'AOL.\n\n"
         "Installez Wine (paquet « wine »), ou indiquez le programme Wine dans les options, "
         "bouton « Personnaliser ».";
}

std::string BridgeEndedText(const std::string& prefix) {
  return "AOL est ici un programme Windows, mais le pont d'Orvandile vers ses fenêtres s'arrête dès "
         "son lancement sous Wine, dans le préfixe « " + prefix + " » : Orvandile ne voit pas les "
         "fenêtres d'AOL.\n\nVérifiez l'installation d'Orvandile et de Wine, et le préfixe indiqué dans "
         "les options, bouton « Personnaliser ».";
}

AolWindowSystem::AolWindowSystem(WindowSystem& desktop, WineWindowsOpener openWine, const Settings& settings,
                                 UserTold tell)
    : desktop_(desktop), openWine_(std::move(openWine)), settings_(settings), tell_(std::move(tell)) {}

WindowSystem& AolWindowSystem::Current() {
  if (!openWine_ || !AolRunsUnderWine(settings_)) return desktop_;
  if (!wine_ || wineProgram_ != settings_.wineProgram || winePrefix_ != settings_.winePrefix) {
    // The bridge of the prefix before ends with its window system.
    wine_.reset();
    wineProgram_ = settings_.wineProgram;
    winePrefix_ = settings_.winePrefix;
    wine_ = openWine_(wineProgram_, winePrefix_, [this, program = wineProgram_, prefix = winePrefix_](bool wineMissing) {
      if (tell_) tell_(wineMissing ? WineMissingText(program) : BridgeEndedText(prefix));
    });
  }
  return wine_ ? *wine_ : desktop_;
}
