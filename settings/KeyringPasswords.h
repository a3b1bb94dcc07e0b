#pragma once
// The AOL password and the chat password in the desktop's keyring where one
// answers, the store keeping them (scrambled, as its layout says) only where
// none does. At the first start that finds a keyring, a password of the
// store moves there: written, read back, and only then taken out of the
// store. With SavePassword 0 the AOL password is neither read nor written
// nor removed, in the keyring as in the store.

#include <array>
#include <cstdint>

#include "platform/keyring/SecretStore.h"
#include "platform/registry/StoreFault.h"
#include "settings/Settings.h"

inline constexpr const char* kPasswordSecret = "Password";
inline constexpr const char* kChatPassSecret = "ChatPass";

class KeyringPasswords {
 public:
  // No keyring at all: the store keeps the passwords.
  explicit KeyringPasswords(SecretStore* keyring) : keyring_(keyring) {}

  // After the settings' load: the keyring's passwords replace the store's,
  // and those only the store had move to the keyring. Whether the keyring
  // keeps them from now on.
  bool Take(Settings& settings);
  bool InKeyring() const { return inKeyring_; }

  // The settings' save: the passwords to the keyring (the store's save
  // leaves them out), or, where it refuses them, to the store as before.
  StoreFault Save(const Settings& settings, const std::array<uint8_t, 6>* cardMac);

 private:
  bool Move(const char* name, std::string& member);

  SecretStore* keyring_;
  bool inKeyring_ = false;
};
