#pragma once
// The desktop's keyring, as the settings see it: a few named secrets of the
// current user. One backend speaks to the Secret Service (GNOME Keyring,
// KWallet) through libsecret; tests hand in their own.

#include <memory>
#include <string>

enum class SecretLookup {
  kFound,
  kAbsent,     // the keyring answers and holds none of that name
  kNoService,  // no keyring answers (none runs, the bus is gone, it did not answer in time)
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual SecretLookup Read(const std::string& name, std::string* secret) = 0;
  // Whether the keyring holds it now.
  virtual bool Write(const std::string& name, const std::string& secret) = 0;
  // True when the keyring answered, whether it held one or not.
  virtual bool Remove(const std::string& name) = 0;
};

// The Secret Service of the session bus, each call bounded: a keyring that
// asks the user to unlock it and gets no answer in time counts as none.
std::unique_ptr<SecretStore> OpenDesktopKeyring();
