// The passwords in a real keyring: gnome-keyring-daemon on the test's own
// session bus (the program runs under dbus-run-session, on a bus that starts
// nothing by itself), spoken to through libsecret as the program does; and
// the store as the fallback where no Secret Service runs.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <memory>
#include <string>

#include "platform/keyring/SecretStore.h"
#include "platform/registry/RegKey.h"
#include "settings/KeyringPasswords.h"
#include "settings/SettingsStore.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/support/WaitFor.h"

// The tests run KeyringPasswords in the program's order, Start, Drain, Settle and then Save, with
// a temporary settings store on one side and a keyring on the other. Each result is checked behind
// its back: the keyring is read directly through SecretStore, and the store through its key and
// its raw files. The daemon starts only when a test asks for it, so one test can go through the
// time before and after a Secret Service appears.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// gnome-keyring-daemon in the foreground, its login keyring made (or
// unlocked) with a password read from its standard input.
class KeyringDaemon {
 public:
  // The daemon inherits the two XDG folders through environ, so they are set before the spawn;
  // they stay set in the test process afterwards. When the pipe or the spawn fails, pid_ is -1 and
  // Started() tells.
  explicit KeyringDaemon(const std::string& home) {
    std::filesystem::create_directories(home + "/data");
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    int input[2];
    if (pipe(input) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    // The child must not keep the write end, or its standard input would never reach its end.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    const char* argv[] = {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets", nullptr};
    // posix_spawnp returns its error and may leave the pid unspecified, hence the reset to -1 that
    // Started() and the destructor rely on.
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    const std::string password = "trousseau de test";
    [[maybe_unused]] const ssize_t written = write(input[1], password.data(), password.size());
    // Closing the last write end is what marks the end of the password; no line break is sent.
    close(input[1]);
  }
  // Waiting after the signal reaps the daemon, so it is gone before the fixture's other members
  // are destroyed.
  ~KeyringDaemon() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would signal and reap the same process a second time.
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

  // True once the process was spawned, which does not yet mean that the service answers;
  // StartKeyring waits for that.
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// The scrambled value the store holds, if any.
std::optional<std::string> StoredValue(const char* name) {
  // The key is opened anew at each call, and a missing key and a missing value both give nothing.
  // The bytes of a text include its terminator, so "jean" comes back as five bytes.
  const RegKey key = RegKey::Open(kSettingsKey);
  if (!key.open()) return std::nullopt;
  const std::optional<RegValue> value = key.ReadValue(name);
  if (!value) return std::nullopt;
  return value->bytes;
}

bool StoreHoldsTheClearText(const std::string& clear) {
  // Neither as it is nor scrambled, anywhere in the store's file.
  const std::string path = std::getenv("ORVANDILE_REGISTRY");
  std::string bytes;
  // Each file beside the database is read as well, so text left in a side file would also be
  // found. Subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  return bytes.find(clear) != std::string::npos || bytes.find(ScrambleText(clear)) != std::string::npos;
}

// savePassword is 1 because the AOL password is left alone without it; the login is an ordinary
// setting that must reach the store in any case.
Settings WithPasswords(const std::string& aol, const std::string& chat) {
  Settings settings;
  settings.savePassword = 1;
  settings.password = aol;
  settings.chatPass = chat;
  settings.login = "jean";
  return settings;
}

class KeyringPasswordsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "run under dbus-run-session";
  }

  // A keyring that answers, as the program finds it.
  bool StartKeyring() {
    daemon_ = std::make_unique<KeyringDaemon>(registry_.folder());
    if (!daemon_->Started()) return false;
    std::string ignored;
    // Any result but kNoService ends the wait, so a keyring that answers without having "probe"
    // counts as ready. The wait lasts at most 10 s, with a look every 100 ms.
    return WaitFor([&] { return keyring_->Read("probe", &ignored) != SecretLookup::kNoService; }, 10s, 100ms);
  }

  // What a start and a save of the program do with the passwords.
  Settings Start(SecretStore* keyring, bool* inKeyring = nullptr) {
    Settings settings;
    EXPECT_EQ(LoadSettings(settings), StoreFault::kNone);
    // A new object for each call keeps nothing in memory from an earlier one, so the passwords
    // returned can only come from the store or the keyring. Drain comes before Settle so that the
    // keyring's answer is there to be taken.
    KeyringPasswords passwords(keyring);
    passwords.Start(settings);
    passwords.Drain();
    EXPECT_TRUE(passwords.Settle(settings));
    if (inKeyring) *inKeyring = passwords.InKeyring();
    return settings;
  }

  // Members are destroyed in reverse order: the daemon ends first, while the registry whose folder
  // holds its data still exists.
  TempRegistry registry_;
  std::unique_ptr<SecretStore> keyring_ = OpenDesktopKeyring();
  std::unique_ptr<KeyringDaemon> daemon_;
};

TEST_F(KeyringPasswordsTest, SavedPasswordsGoToTheKeyringAndComeBackFromIt) {
  ASSERT_TRUE(StartKeyring());
  Settings first;
  KeyringPasswords passwords(keyring_.get());
  passwords.Start(first);
  EXPECT_FALSE(passwords.InKeyring()) << "not before the keyring answered";
  passwords.Drain();
  ASSERT_TRUE(passwords.Settle(first));
  ASSERT_TRUE(passwords.InKeyring());
  const Settings saved = WithPasswords("cœur-é1 €", "chat secret");
  ASSERT_EQ(passwords.Save(saved, nullptr), StoreFault::kNone);
  // The keyring is read only after Drain, since Save may return before its keyring writes are
  // done.
  passwords.Drain();

  std::string held;
  EXPECT_EQ(keyring_->Read(kPasswordSecret, &held), SecretLookup::kFound);
  EXPECT_EQ(held, "cœur-é1 €");
  EXPECT_FALSE(StoredValue("Password")) << "not in the store";
  EXPECT_FALSE(StoredValue("ChatPass"));
  EXPECT_FALSE(StoreHoldsTheClearText("cœur-é1 €"));
  EXPECT_EQ(StoredValue("Login"), std::string("jean") + '\0') << "the other settings are saved";

  bool inKeyring = false;
  // The store was just shown to hold neither password, so both values here must have come from the
  // keyring.
  const Settings again = Start(keyring_.get(), &inKeyring);
  EXPECT_TRUE(inKeyring);
  EXPECT_EQ(again.password, "cœur-é1 €");
  EXPECT_EQ(again.chatPass, "chat secret");
}

TEST_F(KeyringPasswordsTest, PasswordsOfTheStoreMoveToTheKeyringAndLeaveTheStoreOnlyThen) {
  // Saved by a run that found no keyring.
  ASSERT_EQ(SaveSettings(WithPasswords("ancien-é", "chat-ancien"), nullptr), StoreFault::kNone);
  ASSERT_TRUE(StoredValue("Password"));

  // No Secret Service yet: the store keeps them.
  bool inKeyring = true;
  // The flag begins as the opposite of what is expected, so the check fails if Start leaves it
  // unset.
  Settings settings = Start(keyring_.get(), &inKeyring);
  EXPECT_FALSE(inKeyring);
  EXPECT_EQ(settings.password, "ancien-é");
  EXPECT_TRUE(StoredValue("Password")) << "nothing leaves the store for a keyring that is not there";

  ASSERT_TRUE(StartKeyring());
  // The same calls as before, now with a service: this start alone must copy both passwords to the
  // keyring and then remove them from the store.
  settings = Start(keyring_.get(), &inKeyring);
  EXPECT_TRUE(inKeyring);
  EXPECT_EQ(settings.password, "ancien-é");
  EXPECT_EQ(settings.chatPass, "chat-ancien");
  std::string held;
  ASSERT_EQ(keyring_->Read(kPasswordSecret, &held), SecretLookup::kFound);
  EXPECT_EQ(held, "ancien-é");
  EXPECT_FALSE(StoredValue("Password")) << "moved";
  EXPECT_FALSE(StoredValue("ChatPass"));
  EXPECT_FALSE(StoreHoldsTheClearText("ancien-é"));
  EXPECT_FALSE(StoreHoldsTheClearText("chat-ancien"));
}

TEST_F(KeyringPasswordsTest, WithoutASecretServiceTheStoreKeepsThemScrambledAsBefore) {
  bool inKeyring = true;
  Settings settings = Start(keyring_.get(), &inKeyring);
  EXPECT_FALSE(inKeyring);
  // Save needs an object that has itself been through Start and Settle; the one inside the
  // fixture's Start is already gone.
  KeyringPasswords passwords(keyring_.get());
  passwords.Start(settings);
  passwords.Drain();
  passwords.Settle(settings);
  ASSERT_EQ(passwords.Save(WithPasswords("sans-trousseau", "chat"), nullptr), StoreFault::kNone);
  // The terminator is added after scrambling and is itself stored plain.
  EXPECT_EQ(StoredValue("Password"), ScrambleText("sans-trousseau") + '\0');
  EXPECT_EQ(Start(nullptr).password, "sans-trousseau") << "and read back from the store";
}

TEST_F(KeyringPasswordsTest, WithSavePasswordOffTheAolPasswordIsLeftWhereItIs) {
  ASSERT_TRUE(StartKeyring());
  // Written directly to the keyring, so the store knows nothing of it and savePassword keeps its
  // default.
  ASSERT_TRUE(keyring_->Write(kPasswordSecret, "gardé"));
  Settings settings = Start(keyring_.get());
  EXPECT_EQ(settings.password, "") << "not read with SavePassword 0";
  KeyringPasswords passwords(keyring_.get());
  passwords.Start(settings);
  passwords.Drain();
  passwords.Settle(settings);
  // With savePassword off, this new password must neither replace the one in the keyring nor reach
  // the store.
  settings.password = "nouveau";
  ASSERT_EQ(passwords.Save(settings, nullptr), StoreFault::kNone);
  passwords.Drain();
  std::string held;
  EXPECT_EQ(keyring_->Read(kPasswordSecret, &held), SecretLookup::kFound);
  EXPECT_EQ(held, "gardé");
  EXPECT_FALSE(StoredValue("Password"));
}

}  // namespace
