/*
 * Checks the test certificate authority and the guard that makes OpenSSL trust it. The first test
 * follows a CA's certificate file through the life of its object; the second puts SSL_CERT_FILE
 * into a known state, lets a ScopedCaTrust come and go, and compares the variable at each stage.
 * That variable belongs to the whole process, so the second test also puts back what it found.
 */
#include "support/test_ca.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dudovevo {
namespace {

// Tells an unset variable from an empty one, and copies the text because a later setenv may
// invalidate the pointer.
std::optional<std::string> cert_file_env() {
    const char* value = std::getenv("SSL_CERT_FILE");
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(TestCa, WritesItsCertificateToAFileThatGoesWithIt) {
    std::filesystem::path file;
    {
        const TestCa ca = TestCa::make_untrusted();
        file = ca.ca_file();
        std::ifstream in(file);
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_EQ(content.str(), ca.ca_cert_pem());
        EXPECT_NE(ca.ca_cert_pem(), TestCa::shared().ca_cert_pem());
        EXPECT_NE(ca.server_key_pem().find("PRIVATE KEY"), std::string::npos);
    }
    // The block above has destroyed the CA, and its file must have gone with it.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(&TestCa::shared(), &TestCa::shared());
}

TEST(ScopedCaTrust, PointsSslCertFileAtTheCaAndRestoresTheFormerValue) {
    // An unset variable must become unset again, not empty, so both starting states are tried.
    const std::optional<std::string> before[] = {std::nullopt, "/etc/ssl/certs/ca-certificates.crt"};
    const std::optional<std::string> saved = cert_file_env();
    for (const auto& previous : before) {
        SCOPED_TRACE(previous.value_or("unset"));
        if (previous) {
            ::setenv("SSL_CERT_FILE", previous->c_str(), 1);
        } else {
            ::unsetenv("SSL_CERT_FILE");
        }
        {
            ScopedCaTrust trust;
            EXPECT_EQ(cert_file_env(), TestCa::shared().ca_file().string());
        }
        EXPECT_EQ(cert_file_env(), previous);
    }
    if (saved) {
        ::setenv("SSL_CERT_FILE", saved->c_str(), 1);
    } else {
        ::unsetenv("SSL_CERT_FILE");
    }
}

}  // namespace
}  // namespace dudovevo
