/*
 * Builds a CA and a server certificate signed by it in memory with OpenSSL, and hands them out as
 * PEM text plus a temporary file holding the CA certificate. generate() drives the work:
 * make_key(), make_cert() for the CA and then for the server, to_pem(), and write_temp_file().
 * ScopedCaTrust then points SSL_CERT_FILE at that file. The file belongs to one TestCa at a time,
 * so a move hands the path over and leaves the source without one.
 */
#include "support/test_ca.hpp"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace dudovevo {
namespace {

// Overload resolution picks the matching OpenSSL free function, so one deleter serves every
// unique_ptr here and nothing leaks when fail() throws halfway.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using CertPtr = std::unique_ptr<X509, Free>;

// Takes the oldest entry off this thread's OpenSSL error queue and appends its text; with an empty
// queue the message is just `what`.
[[noreturn]] void fail(std::string_view what) {
    std::string text(what);
    if (unsigned long code = ERR_get_error(); code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text += ": ";
        text += buf;
    }
    throw std::runtime_error("test CA: " + text);
}

// OpenSSL calls report failure as 0 or as a negative value, so everything that is not positive
// counts as failed.
void check(int rc, std::string_view what) {
    if (rc <= 0) fail(what);
}

KeyPtr make_key() {
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) fail("EC key generation");
    return key;
}

// The context lets OpenSSL work values out from the certificates: "hash" comes from the subject's
// public key and "keyid:always" from the issuer's key identifier. The public key must therefore be
// set before this is called. X509_add_ext stores a copy, so `ext` still frees its own.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    if (!ext) fail(value);
    check(X509_add_ext(cert, ext.get(), -1), "X509_add_ext");
}

// A certificate for `key` named `common_name`; issuer null means self-signed.
CertPtr make_cert(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key) {
    CertPtr cert(X509_new());
    if (!cert) fail("X509_new");
    check(X509_set_version(cert.get(), X509_VERSION_3), "X509_set_version");

    // Random serials keep two CAs of one run from looking like the same certificate.
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial), "RAND_bytes");
    // Clearing the top bit (0xff becomes 0x7f) keeps the DER integer at 16 bytes; with the bit
    // set, a zero byte would have to go in front to keep it positive.
    serial[0] &= 0x7f;
    std::unique_ptr<BIGNUM, Free> bn(BN_bin2bn(serial, sizeof serial, nullptr));
    if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get()))) fail("serial");

    // Back-dated an hour so clock differences between processes never matter.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600)) {
        fail("validity");
    }
    check(X509_set_pubkey(cert.get(), key), "X509_set_pubkey");

    X509_NAME* name = X509_get_subject_name(cert.get());
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Dudovevo tests"), -1, -1, 0),
          "subject O");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0),
          "subject CN");

    // A self-signed certificate is its own signer, so its subject name must be filled in before it
    // is copied as the issuer name.
    X509* signer = issuer ? issuer : cert.get();
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)), "X509_set_issuer_name");
    add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        add_extension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    } else {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signing comes last because the signature covers every field and extension set above. Without
    // `issuer_key` the certificate's own key signs.
    check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()), "X509_sign");
    return cert;
}

// Runs `write` on a memory BIO and copies the result; BIO_get_mem_data only lends a pointer into
// the BIO, which is freed on return.
template <class Write>
std::string to_pem(Write write) {
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    if (!bio) fail("BIO_new");
    check(write(bio.get()), "PEM write");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::filesystem::path write_temp_file(const std::string& content) {
    std::string path = (std::filesystem::temp_directory_path() / "dudovevo-test-ca-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("test CA: cannot create " + path);
    ::close(fd);
    // mkstemp has already created the file under a unique name, so the stream just reopens it. The
    // explicit flush brings out write errors here, while they can still be reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) throw std::runtime_error("test CA: cannot write " + path);
    return path;
}

}  // namespace

// The counter gives each CA of the process its own subject name, ending in 1, then 2. The CA's
// private key lives only in this call, so nothing more can be signed with it later.
TestCa TestCa::generate() {
    static std::atomic<int> serial{0};
    const std::string ca_name = "Dudovevo Test CA " + std::to_string(++serial);

    KeyPtr ca_key = make_key();
    CertPtr ca_cert = make_cert(ca_key.get(), ca_name.c_str(), nullptr, nullptr);
    KeyPtr server_key = make_key();
    CertPtr server_cert = make_cert(server_key.get(), "localhost", ca_cert.get(), ca_key.get());

    TestCa ca;
    ca.ca_cert_pem_ = to_pem([&](BIO* b) { return PEM_write_bio_X509(b, ca_cert.get()); });
    ca.server_cert_pem_ = to_pem([&](BIO* b) { return PEM_write_bio_X509(b, server_cert.get()); });
    ca.server_key_pem_ = to_pem([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    ca.ca_file_ = write_temp_file(ca.ca_cert_pem_);
    return ca;
}

const TestCa& TestCa::shared() {
    // Initialised once even when several threads arrive together; its destructor removes the file
    // at normal program exit.
    static const TestCa ca = generate();
    return ca;
}

TestCa TestCa::make_untrusted() { return generate(); }

// A moved-from path has no guaranteed value, so exchange() empties it; otherwise both destructors
// might try to remove the same file.
TestCa::TestCa(TestCa&& other) noexcept
    : ca_cert_pem_(std::move(other.ca_cert_pem_)),
      server_cert_pem_(std::move(other.server_cert_pem_)),
      server_key_pem_(std::move(other.server_key_pem_)),
      ca_file_(std::exchange(other.ca_file_, {})) {}

TestCa& TestCa::operator=(TestCa&& other) noexcept {
    // Without this check a self-move would delete the file the object still refers to.
    if (this != &other) {
        std::error_code ec;
        if (!ca_file_.empty()) std::filesystem::remove(ca_file_, ec);
        ca_cert_pem_ = std::move(other.ca_cert_pem_);
        server_cert_pem_ = std::move(other.server_cert_pem_);
        server_key_pem_ = std::move(other.server_key_pem_);
        ca_file_ = std::exchange(other.ca_file_, {});
    }
    return *this;
}

TestCa::~TestCa() {
    std::error_code ec;
    if (!ca_file_.empty()) std::filesystem::remove(ca_file_, ec);
}

// The old value is copied before setenv, which may invalidate the pointer from getenv. `ca` must
// outlive this object, since its destructor removes the file the variable names.
ScopedCaTrust::ScopedCaTrust(const TestCa& ca) {
    if (const char* old = std::getenv("SSL_CERT_FILE")) previous_ = old;
    ::setenv("SSL_CERT_FILE", ca.ca_file().c_str(), 1);
}

ScopedCaTrust::~ScopedCaTrust() {
    if (previous_) {
        ::setenv("SSL_CERT_FILE", previous_->c_str(), 1);
    } else {
        ::unsetenv("SSL_CERT_FILE");
    }
}

}  // namespace dudovevo
