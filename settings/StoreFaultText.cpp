#include "settings/StoreFaultText.h"

namespace {

std::string Quoted(const std::string& path) { return "« " + path + " »"; }

}  // namespace

std::string StoreLoadFaultText(StoreFault fault, const std::string& path) {
  std::string why;
  switch (fault) {
    case StoreFault::kNone: return std::string();
    case StoreFault::kDamaged: why = "n'est pas un fichier de réglages valide"; break;
    case StoreFault::kLocked: why = "est bloqué par un autre programme"; break;
    case StoreFault::kDiskFull: why = "ne peut pas être ouvert : le disque est plein"; break;
    case StoreFault::kUnwritable: why = "ne peut pas être ouvert"; break;
  }
  return "Le fichier des réglages " + Quoted(path) + " " + why +
         ".\nOrvandile démarre avec ses réglages par défaut et ne modifiera pas ce fichier.";
}

std::string StoreSaveFaultText(StoreFault fault, const std::string& path) {
  switch (fault) {
    case StoreFault::kNone: return std::string();
    case StoreFault::kDiskFull:
      return "Le disque est plein : les réglages et les compteurs d'Orvandile ne peuvent pas être "
             "enregistrés dans " + Quoted(path) +
             ".\nLes valeurs déjà enregistrées sont conservées. Libérez de la place sur le disque.";
    case StoreFault::kLocked:
      return "Le fichier des réglages " + Quoted(path) +
             " est bloqué par un autre programme : les réglages et les compteurs ne sont pas enregistrés.";
    case StoreFault::kDamaged:
      return "Le fichier des réglages " + Quoted(path) +
             " n'est pas un fichier de réglages valide : rien n'y est enregistré.";
    case StoreFault::kUnwritable:
      return "Le fichier des réglages " + Quoted(path) +
             " ne peut pas être écrit : les réglages et les compteurs ne sont pas enregistrés.";
  }
  return std::string();
}
