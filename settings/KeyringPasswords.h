#pragma once
// The AOL password and the chat password in the desktop's keyring where one
// answers, the store keeping them (scrambled, as its layout says) only where
// none does. At the first start that finds a keyring, a password of the
// store moves there: written, read back, and only then taken out of the
// store. With SavePassword 0 the AOL password is neither read nor written
// nor removed, in the keyring as in the store.
//
// A keyring may take its time (started on demand, or asking the user to
// unlock it): every call to it runs on a thread of this object's own, in
// order, each bounded, so the UI thread never waits for it.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/keyring/SecretStore.h"
#include "platform/registry/StoreFault.h"
#include "settings/Settings.h"

inline constexpr const char* kPasswordSecret = "Password";
inline constexpr const char* kChatPassSecret = "ChatPass";

class KeyringPasswords {
 public:
  // No keyring at all: the store keeps the passwords.
  explicit KeyringPasswords(SecretStore* keyring) : keyring_(keyring) {}
  // After the writes still queued (each bounded).
  ~KeyringPasswords();
  KeyringPasswords(const KeyringPasswords&) = delete;
  KeyringPasswords& operator=(const KeyringPasswords&) = delete;

  // After the settings' load: the keyring is read, and what only the store
  // held is moved there, off this thread.
  void Start(const Settings& loaded);
  // Whether the keyring has answered (at once without one). The first time
  // it has, the settings take the passwords it keeps.
  bool Settle(Settings& settings);
  // Whether the keyring keeps the passwords (false until it answered).
  bool InKeyring() const;

  // The settings' save: the passwords go to the keyring (the store's save
  // leaves them out), or, where it refuses them, to the store as before.
  StoreFault Save(const Settings& settings, const std::array<uint8_t, 6>* cardMac);

  // Until every call queued so far has ended: for the tests.
  void Drain();

 private:
  struct Found {
    bool inKeyring = false;
    std::string chatPass;
    std::string password;
  };
  bool Move(const char* name, std::string& member);
  void Queue(std::function<void()> job);
  void Run();

  SecretStore* keyring_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::optional<Found> found_;  // the keyring's first answer, written by the thread
  bool settled_ = false;        // UI thread only
  bool inKeyring_ = false;      // guarded by mutex_
  std::thread thread_;
};
