#include <libsecret/secret.h>

#include <chrono>
#include <optional>

#include "platform/keyring/SecretStore.h"

namespace {

// Long enough for a keyring started on demand by the bus.
constexpr std::chrono::milliseconds kCallBound{3000};

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.orvandile.Password",
      SECRET_SCHEMA_NONE,
      {{"setting", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// One asynchronous call run on a main context of this thread's own until it
// ends or its time is up; then it is cancelled.
class BoundedCall {
 public:
  BoundedCall() : context_(g_main_context_new()), cancellable_(g_cancellable_new()) {
    g_main_context_push_thread_default(context_);
  }
  ~BoundedCall() {
    g_main_context_pop_thread_default(context_);
    g_object_unref(cancellable_);
    g_main_context_unref(context_);
  }
  BoundedCall(const BoundedCall&) = delete;
  BoundedCall& operator=(const BoundedCall&) = delete;

  GCancellable* cancellable() const { return cancellable_; }
  static void Done(GObject*, GAsyncResult* result, gpointer self) {
    auto* call = static_cast<BoundedCall*>(self);
    call->result_ = G_ASYNC_RESULT(g_object_ref(result));
  }
  // The call's result (the caller unrefs it), or null when time ran out.
  GAsyncResult* Wait() {
    const auto end = std::chrono::steady_clock::now() + kCallBound;
    while (!result_ && std::chrono::steady_clock::now() < end) {
      if (!g_main_context_iteration(context_, FALSE)) g_usleep(1000);
    }
    if (!result_) {
      g_cancellable_cancel(cancellable_);
      // The cancelled call still reports, on this context.
      while (!result_) g_main_context_iteration(context_, TRUE);
      g_object_unref(result_);
      return nullptr;
    }
    return result_;
  }

 private:
  GMainContext* context_;
  GCancellable* cancellable_;
  GAsyncResult* result_ = nullptr;
};

class LibsecretStore final : public SecretStore {
 public:
  SecretLookup Read(const std::string& name, std::string* secret) override {
    BoundedCall call;
    secret_password_lookup(Schema(), call.cancellable(), &BoundedCall::Done, &call, "setting", name.c_str(),
                           nullptr);
    GAsyncResult* result = call.Wait();
    if (!result) return SecretLookup::kNoService;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_finish(result, &error);
    g_object_unref(result);
    if (error) {
      g_error_free(error);
      return SecretLookup::kNoService;
    }
    if (!found) return SecretLookup::kAbsent;
    if (secret) *secret = found;
    secret_password_free(found);
    return SecretLookup::kFound;
  }

  bool Write(const std::string& name, const std::string& secret) override {
    const std::string label = "Orvandile - " + name;
    BoundedCall call;
    secret_password_store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), call.cancellable(),
                          &BoundedCall::Done, &call, "setting", name.c_str(), nullptr);
    GAsyncResult* result = call.Wait();
    if (!result) return false;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_finish(result, &error);
    g_object_unref(result);
    if (error) g_error_free(error);
    return stored && !error;
  }

  bool Remove(const std::string& name) override {
    BoundedCall call;
    secret_password_clear(Schema(), call.cancellable(), &BoundedCall::Done, &call, "setting", name.c_str(),
                          nullptr);
    GAsyncResult* result = call.Wait();
    if (!result) return false;
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);
    g_object_unref(result);
    const bool removed = error == nullptr;
    if (error) g_error_free(error);
    return removed;
  }
};

}  // namespace

std::unique_ptr<SecretStore> OpenDesktopKeyring() { return std::make_unique<LibsecretStore>(); }
