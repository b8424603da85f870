#pragma once
// Certificates made for one test run: an authority of its own and the server certificates it (or
// nobody) signs, as PEM texts. Nothing is read from or written to the system's store.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>
#include <vector>

namespace acp::tdstest {

// A certificate and its private key, PEM.
struct TlsIdentity {
    std::string certificate;
    std::string key;
};

namespace tlsdetail {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

inline Key newKey() {
    return Key(EVP_EC_gen("P-256"), EVP_PKEY_free);
}

// The bytes written into `bio`, which is freed.
inline std::string drain(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

inline std::string certificatePem(X509* x) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x);
    return drain(bio);
}

inline std::string keyPem(EVP_PKEY* k) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr);
    return drain(bio);
}

struct Extension {
    int nid;
    std::string value;
};

// A certificate for `key` named `commonName` with the extensions `extensions` (name, value),
// signed by `issuer` with `issuerKey` (itself with its own key when `issuer` is null).
inline Certificate make(EVP_PKEY* key, const std::string& commonName,
                        const std::vector<Extension>& extensions, X509* issuer, EVP_PKEY* issuerKey,
                        long serial) {
    Certificate x(X509_new(), X509_free);
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 86400);
    X509_set_pubkey(x.get(), key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(x.get(), X509_get_subject_name(issuer ? issuer : x.get()));
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : x.get(), x.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        X509_add_ext(x.get(), e, -1);
        X509_EXTENSION_free(e);
    }
    X509_sign(x.get(), issuerKey ? issuerKey : key, EVP_sha256());
    return x;
}

// A server certificate's extensions for `altName` ("IP:127.0.0.1", "DNS:...").
inline std::vector<Extension> serverExtensions(const std::string& altName) {
    return {{NID_basic_constraints, "critical,CA:FALSE"},
            {NID_key_usage, "critical,digitalSignature"},
            {NID_ext_key_usage, "serverAuth"},
            {NID_subject_alt_name, altName}};
}

}  // namespace tlsdetail

// A certificate authority of the test's own.
class TestAuthority {
  public:
    explicit TestAuthority(const std::string& name)
        : key_(tlsdetail::newKey()), certificate_(nullptr, X509_free) {
        const std::vector<tlsdetail::Extension> extensions{{NID_basic_constraints, "critical,CA:TRUE"},
                                                           {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                                           {NID_subject_key_identifier, "hash"}};
        certificate_ = tlsdetail::make(key_.get(), name, extensions, nullptr, nullptr, 1);
    }
    std::string pem() const { return tlsdetail::certificatePem(certificate_.get()); }
    // A server certificate signed by this authority for `altName` ("IP:127.0.0.1", "DNS:...").
    TlsIdentity issue(const std::string& altName) {
        tlsdetail::Key key = tlsdetail::newKey();
        auto x = tlsdetail::make(key.get(), "acp test server", tlsdetail::serverExtensions(altName),
                                 certificate_.get(), key_.get(), ++serial_);
        return {tlsdetail::certificatePem(x.get()), tlsdetail::keyPem(key.get())};
    }

  private:
    tlsdetail::Key key_;
    tlsdetail::Certificate certificate_;
    long serial_ = 1;
};

// A server certificate for `altName` that signs itself: no authority vouches for it.
inline TlsIdentity selfSigned(const std::string& altName) {
    tlsdetail::Key key = tlsdetail::newKey();
    auto x = tlsdetail::make(key.get(), "acp test server", tlsdetail::serverExtensions(altName), nullptr,
                             nullptr, 7);
    return {tlsdetail::certificatePem(x.get()), tlsdetail::keyPem(key.get())};
}

}  // namespace acp::tdstest
