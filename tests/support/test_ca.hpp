#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dudovevo {

// A certificate authority made at test time (EC P-256), with a server certificate it signed for
// "localhost" (subjectAltName DNS:localhost and IP:127.0.0.1). Its certificate is also written to a
// temporary file, removed again when the object goes.
class TestCa {
  public:
    // The process's one CA, made on first use; the fakes present its server certificate by default.
    static const TestCa& shared();
    // A fresh CA that nothing trusts, for checking that verification against the wrong CA fails.
    static TestCa make_untrusted();

    TestCa(TestCa&& other) noexcept;
    TestCa& operator=(TestCa&& other) noexcept;
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;
    ~TestCa();

    const std::string& ca_cert_pem() const { return ca_cert_pem_; }
    const std::filesystem::path& ca_file() const { return ca_file_; }
    const std::string& server_cert_pem() const { return server_cert_pem_; }
    const std::string& server_key_pem() const { return server_key_pem_; }

  private:
    TestCa() = default;
    static TestCa generate();

    std::string ca_cert_pem_;
    std::string server_cert_pem_;
    std::string server_key_pem_;
    std::filesystem::path ca_file_;
};

// Points SSL_CERT_FILE at a CA's file for the scope, so clients that load OpenSSL's default verify
// paths trust it; the former value (or its absence) comes back on destruction.
class ScopedCaTrust {
  public:
    explicit ScopedCaTrust(const TestCa& ca = TestCa::shared());
    ~ScopedCaTrust();
    ScopedCaTrust(const ScopedCaTrust&) = delete;
    ScopedCaTrust& operator=(const ScopedCaTrust&) = delete;

  private:
    std::optional<std::string> previous_;
};

}  // namespace dudovevo
