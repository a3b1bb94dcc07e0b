#include "settings/KeyringPasswords.h"

#include "platform/registry/RegKey.h"
#include "settings/SettingsStore.h"

bool KeyringPasswords::Take(Settings& settings) {
  inKeyring_ = false;
  if (keyring_ == nullptr) return false;
  inKeyring_ = Move(kChatPassSecret, settings.chatPass) &&
               (settings.savePassword == 0 || Move(kPasswordSecret, settings.password));
  return inKeyring_;
}

bool KeyringPasswords::Move(const char* name, std::string& member) {
  const RegKey store = RegKey::Open(kSettingsKey, KEY_ALL_ACCESS);
  const bool inStore = store.open() && store.ReadValue(name).has_value();
  std::string held;
  if (!inStore) {
    // Kept in the keyring already, or never set.
    const SecretLookup found = keyring_->Read(name, &held);
    if (found == SecretLookup::kFound) member = held;
    return found != SecretLookup::kNoService;
  }
  // The store's, whatever the keyring held before: the last one saved.
  if (member.empty()) {
    if (!keyring_->Remove(name)) return false;
  } else if (!keyring_->Write(name, member) || keyring_->Read(name, &held) != SecretLookup::kFound ||
             held != member) {
    return false;
  }
  // The keyring holds it: out of the store.
  return store.DeleteValue(name) == ERROR_SUCCESS;
}

StoreFault KeyringPasswords::Save(const Settings& settings, const std::array<uint8_t, 6>* cardMac) {
  if (inKeyring_) {
    auto keep = [&](const char* name, const std::string& secret) {
      return secret.empty() ? keyring_->Remove(name) : keyring_->Write(name, secret);
    };
    const bool kept =
        keep(kChatPassSecret, settings.chatPass) && (settings.savePassword == 0 || keep(kPasswordSecret, settings.password));
    if (kept) return SaveSettings(settings, cardMac, true);
    // A keyring that refuses them now: the store keeps them as it always
    // did, rather than lose them.
    inKeyring_ = false;
  }
  return SaveSettings(settings, cardMac);
}
