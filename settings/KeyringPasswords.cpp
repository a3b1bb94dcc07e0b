#include "settings/KeyringPasswords.h"

#include "platform/registry/RegKey.h"
#include "settings/Scramble.h"
#include "settings/SettingText.h"
#include "settings/SettingsStore.h"

KeyringPasswords::~KeyringPasswords() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void KeyringPasswords::Queue(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void KeyringPasswords::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      // The queued writes still go out as the program ends.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
    }
    job();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

void KeyringPasswords::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void KeyringPasswords::Start(const Settings& loaded) {
  if (keyring_ == nullptr) return;
  Queue([this, chatPass = loaded.chatPass, password = loaded.password, savePassword = loaded.savePassword]() mutable {
    Found found;
    found.inKeyring = Move(kChatPassSecret, chatPass) && (savePassword == 0 || Move(kPasswordSecret, password));
    found.chatPass = chatPass;
    found.password = password;
    std::lock_guard<std::mutex> lock(mutex_);
    inKeyring_ = found.inKeyring;
    found_ = std::move(found);
  });
}

bool KeyringPasswords::Settle(Settings& settings) {
  if (settled_ || keyring_ == nullptr) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!found_) return false;
  settled_ = true;
  if (found_->inKeyring) {
    settings.chatPass = found_->chatPass;
    if (settings.savePassword != 0) settings.password = found_->password;
  }
  return true;
}

bool KeyringPasswords::InKeyring() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inKeyring_;
}

// On the thread: the keyring's value, or the store's moved there.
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
  if (!settled_ || !InKeyring()) return SaveSettings(settings, cardMac);
  const StoreFault fault = SaveSettings(settings, cardMac, true);
  Queue([this, chatPass = settings.chatPass, password = settings.password, savePassword = settings.savePassword] {
    auto keep = [&](const char* name, const std::string& secret) {
      return secret.empty() ? keyring_->Remove(name) : keyring_->Write(name, secret);
    };
    if (keep(kChatPassSecret, chatPass) && (savePassword == 0 || keep(kPasswordSecret, password))) return;
    // A keyring that refuses them now: the store keeps them as it always
    // did, rather than lose them, and the next start moves them again.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      inKeyring_ = false;
    }
    const RegKey store = RegKey::Create(kSettingsKey);
    store.WriteText("ChatPass", ScrambleText(LimitSettingText(chatPass)));
    if (savePassword != 0) store.WriteText("Password", ScrambleText(LimitSettingText(password)));
  });
  return fault;
}
