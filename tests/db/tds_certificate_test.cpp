// The server's certificate at login, against a scripted peer on 127.0.0.1 that encrypts the whole
// connection with a certificate made for the test: one the trusted authorities signed for the
// URL's host logs in; one of the wrong name or of an unknown authority is refused before the login
// packet, with the password, leaves the client.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/db/tds.h"
#include "host/runtime/text.h"
#include "tests/db/tds_peer.h"
#include "tests/db/tds_test_support.h"
#include "tests/db/tls_certificates.h"

namespace acp {
namespace {

using namespace tdstest;

class TdsCertificate : public testing::Test {
  protected:
    ScopedEnv password_{"ACP_DB_PASSWORD", kPassword};
    ScopedEnv login_{"ACP_DB_LOGIN_TIMEOUT", "3"};
    ScopedEnv encrypt_{"ACP_DB_ENCRYPT", nullptr};
    ScopedEnv ca_{"ACP_DB_CA_FILE", nullptr};
    ScopedEnv trust_{"ACP_DB_TRUST_SERVER_CERTIFICATE", nullptr};
    TempFolder folder_;
    TestAuthority authority_{"acp test authority"};
    std::string caFile_ = folder_.write("ca.pem", authority_.pem());

    struct Outcome {
        bool connected = false;
        std::string error;  // UTF-8
    };
    Outcome login(Peer& peer) {
        GbkText error;
        Outcome o;
        o.connected = openTds(peer.url(), error) != nullptr;
        o.error = utf8(error).str();
        return o;
    }
};

Reply noCalls(const Rpc&) {
    return {Reply::Close, {}, 0};
}

TEST_F(TdsCertificate, ACertificateOfTheSitesAuthorityForTheHostLogsIn) {
    std::filesystem::create_directory(folder_.path() + "/site CA");
    const std::string spaced = folder_.write("site CA/Ca x.pem", authority_.pem());
    ScopedEnv ca("ACP_DB_CA_FILE", spaced.c_str());
    Peer peer(noCalls, true, authority_.issue("IP:127.0.0.1"));
    ASSERT_TRUE(peer.tlsReady());
    const Outcome o = login(peer);
    EXPECT_TRUE(o.connected) << o.error;
    EXPECT_EQ(peer.secured(), 1);
    EXPECT_EQ(peer.loginPassword(), kPassword);
    EXPECT_EQ(peer.wire().find(kPassword), std::string::npos);
}

TEST_F(TdsCertificate, AnImpostorsCertificateIsRefusedBeforeTheLogin) {
    TestAuthority other("another authority");
    const struct {
        const char* what;
        TlsIdentity identity;
        bool siteAuthority;  // ACP_DB_CA_FILE names the test's authority, else the system's store
    } cases[] = {
        {"another host's name", authority_.issue("DNS:db.example.invalid"), true},
        {"an unknown authority", other.issue("IP:127.0.0.1"), true},
        {"a self-signed certificate", selfSigned("IP:127.0.0.1"), true},
        {"the system's store", authority_.issue("IP:127.0.0.1"), false},
    };
    for (const auto& c : cases) {
        ScopedEnv ca("ACP_DB_CA_FILE", c.siteAuthority ? caFile_.c_str() : nullptr);
        Peer peer(noCalls, true, c.identity);
        const Outcome o = login(peer);
        EXPECT_FALSE(o.connected) << c.what;
        EXPECT_EQ(peer.handshakes(), 1) << c.what;
        EXPECT_EQ(peer.loginPassword(), "") << c.what << ": the login went out";
        EXPECT_NE(o.error.find("证书"), std::string::npos) << c.what << ": " << o.error;
        EXPECT_EQ(o.error.find(kPassword), std::string::npos);
    }
}

TEST_F(TdsCertificate, TheOptOutAcceptsAnyCertificateAndSaysSo) {
    ScopedEnv trust("ACP_DB_TRUST_SERVER_CERTIFICATE", "yes");
    Peer peer(noCalls, true, selfSigned("DNS:db.example.invalid"));
    const Outcome o = login(peer);
    EXPECT_TRUE(o.connected) << o.error;
    TdsSettings settings;
    ASSERT_EQ(readTdsSettings(settings), GbkText());
    EXPECT_FALSE(settings.verifyServer);
    EXPECT_NE(utf8(tdsSettingsWarning(settings)).str().find("不验证数据库服务器的证书"), std::string::npos);
}

}  // namespace
}  // namespace acp
