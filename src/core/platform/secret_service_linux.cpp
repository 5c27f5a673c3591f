/*
 * Keeps secrets in the desktop's Secret Service through libsecret's synchronous calls, on every
 * platform but Apple's. Each operation passes the same schema and the same service and account
 * attributes, so what store writes is what read and remove look up. Failures arrive in a
 * GErrorSlot, which turns them into an Error and frees the GError on every return path.
 */
#ifndef __APPLE__

#include <libsecret/secret.h>

#include "core/platform/secret_backend.hpp"

namespace dudovevo {
namespace {

// Items are found by their two attributes alone, so items written by other tools with the same
// attributes (secret-tool, an earlier build) are found too.
const SecretSchema* schema() {
    // Built once, on first use; being static, it outlives each libsecret call that gets the
    // pointer. The zeroed remainder matters: the first attribute with a null name ends the list.
    static const SecretSchema s = [] {
        SecretSchema x{};
        x.name = "com.kestrix.Dudovevo.Password";
        x.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        x.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        x.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return x;
    }();
    return &s;
}

class GErrorSlot {
  public:
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;
    ~GErrorSlot() {
        if (e_ != nullptr) g_error_free(e_);
    }
    // For a GError** parameter: GLib expects the pointer behind it to be null at the call, so use
    // a fresh slot for each call.
    GError** out() { return &e_; }
    bool set() const { return e_ != nullptr; }
    // Call only when set() is true, as the message is read through e_.
    Error error() const { return Error{std::string("Secret Service: ") + e_->message}; }

  private:
    GError* e_ = nullptr;
};

class SecretServiceBackend final : public SecretBackend {
  public:
    Result<std::optional<std::string>> read(std::string_view service, std::string_view account) override {
        // The C calls need NUL-terminated text, which a string_view does not promise, hence the
        // copies.
        const std::string s(service), a(account);
        GErrorSlot err;
        // The binary calls keep any bytes, not only valid UTF-8 without NULs.
        SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, err.out(), "service",
                                                                s.c_str(), "account", a.c_str(), nullptr);
        if (err.set()) return err.error();
        // Null without an error means that no item matched, which is a success holding an empty
        // optional.
        if (value == nullptr) return std::optional<std::string>{};
        gsize length = 0;
        const gchar* data = secret_value_get(value, &length);
        // Copied by length, so embedded NULs survive, and before the unref, which may free the
        // buffer behind `data`.
        std::optional<std::string> secret(std::in_place, data, length);
        secret_value_unref(value);
        return secret;
    }

    Result<void> store(std::string_view service, std::string_view account, std::string_view secret) override {
        const std::string s(service), a(account);
        const std::string label = s + ": " + a;
        // An empty view may carry a null data pointer, so a literal takes its place; its length is
        // still 0.
        SecretValue* value = secret_value_new(secret.empty() ? "" : secret.data(),
                                              static_cast<gssize>(secret.size()), "text/plain");
        GErrorSlot err;
        secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr,
                                          err.out(), "service", s.c_str(), "account", a.c_str(), nullptr);
        // Released before the error check so that both return paths drop the reference.
        secret_value_unref(value);
        if (err.set()) return err.error();
        return {};
    }

    Result<void> remove(std::string_view service, std::string_view account) override {
        const std::string s(service), a(account);
        GErrorSlot err;
        // False without an error: there was nothing to delete.
        secret_password_clear_sync(schema(), nullptr, err.out(), "service", s.c_str(), "account", a.c_str(),
                                   nullptr);
        if (err.set()) return err.error();
        return {};
    }
};

}  // namespace

std::shared_ptr<SecretBackend> make_secret_service_backend() {
    return std::make_shared<SecretServiceBackend>();
}

}  // namespace dudovevo

#endif
