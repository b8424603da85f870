#pragma once
// The server end of a TLS session over memory buffers, for the scripted peer: the peer moves the
// bytes itself, wrapped in protocol packets during the handshake and bare after it.
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <string_view>

#include "tests/db/tls_certificates.h"

namespace acp::tdstest {

// The certificate and key a peer presents, ready for its sessions.
class TlsServerContext {
  public:
    explicit TlsServerContext(const TlsIdentity& identity)
        : ctx_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
        // TLS 1.2 at most, as servers speak it wrapped in the protocol's packets: in 1.3 the client's
        // last handshake message follows the server's, and the client library sends it bare.
        SSL_CTX_set_max_proto_version(ctx_.get(), TLS1_2_VERSION);
        BIO* certificate =
            BIO_new_mem_buf(identity.certificate.data(), static_cast<int>(identity.certificate.size()));
        BIO* key = BIO_new_mem_buf(identity.key.data(), static_cast<int>(identity.key.size()));
        X509* x = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
        EVP_PKEY* k = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
        ready_ = x && k && SSL_CTX_use_certificate(ctx_.get(), x) == 1 &&
                 SSL_CTX_use_PrivateKey(ctx_.get(), k) == 1;
        X509_free(x);
        EVP_PKEY_free(k);
        BIO_free(certificate);
        BIO_free(key);
    }
    bool ready() const { return ready_; }
    SSL_CTX* get() const { return ctx_.get(); }

  private:
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx_;
    bool ready_ = false;
};

class TlsSession {
  public:
    explicit TlsSession(const TlsServerContext& context) : ssl_(SSL_new(context.get()), SSL_free) {
        in_ = BIO_new(BIO_s_mem());
        out_ = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl_.get(), in_, out_);  // the session owns both
        SSL_set_accept_state(ssl_.get());
    }
    // Bytes that came from the client.
    void feed(std::string_view bytes) { BIO_write(in_, bytes.data(), static_cast<int>(bytes.size())); }
    // One step of the handshake: 1 done, 0 more bytes wanted, -1 failed.
    int handshake() {
        const int rc = SSL_do_handshake(ssl_.get());
        if (rc == 1) return 1;
        const int e = SSL_get_error(ssl_.get(), rc);
        ERR_clear_error();
        return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? 0 : -1;
    }
    // The bytes to send to the client.
    std::string output() {
        std::string bytes;
        char buf[4096];
        for (int n; (n = BIO_read(out_, buf, sizeof buf)) > 0;)
            bytes.append(buf, static_cast<std::size_t>(n));
        return bytes;
    }
    // What the client's records fed so far decrypt to.
    std::string plain() {
        std::string bytes;
        char buf[4096];
        for (int n; (n = SSL_read(ssl_.get(), buf, sizeof buf)) > 0;)
            bytes.append(buf, static_cast<std::size_t>(n));
        ERR_clear_error();
        return bytes;
    }
    // `bytes` encrypted, to send.
    std::string seal(const std::string& bytes) {
        SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size()));
        return output();
    }

  private:
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl_;
    BIO* in_ = nullptr;
    BIO* out_ = nullptr;
};

}  // namespace acp::tdstest
