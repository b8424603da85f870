// Connecting to loopback addresses where no real server answers: a refused port, a listener that
// accepts and never speaks, and one that answers only the first handshake packet. Each fails with
// a clear error within the login time-out, and the password given in the environment shows up
// nowhere: not in the error text, not on stderr, not as plain bytes on the wire.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/db/tds.h"
#include "host/runtime/text.h"
#include "tests/db/tds_test_support.h"

namespace acp {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using tdstest::kPassword;
using tdstest::loopbackSocket;
using tdstest::ScopedEnv;

// A loopback listener run by a thread of the test: it accepts, records what arrives and answers
// each peer's first packet with `firstReply` (nothing when empty), then sends the bytes of
// `trickle` one every 100 ms. It stops when destroyed, and by itself after 20 s at the latest.
class LoopbackPeer {
  public:
    explicit LoopbackPeer(std::string firstReply = {}, std::string trickle = {})
        : reply_(std::move(firstReply)), trickle_(std::move(trickle)) {
        fd_ = loopbackSocket(port_);
        ::listen(fd_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackPeer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int connections() const { return connections_; }

  private:
    void serve() {
        const auto until = Clock::now() + 20s;
        struct Peer {
            int fd;
            bool answered = false;
            std::size_t trickled = 0;
            Clock::time_point nextByte{};
        };
        std::vector<Peer> peers;
        while (!stop_ && Clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                if (int c = ::accept(fd_, nullptr, nullptr); c >= 0) {
                    peers.push_back({c});
                    ++connections_;
                }
            }
            for (Peer& peer : peers) {
                if (peer.answered && peer.trickled < trickle_.size() && Clock::now() >= peer.nextByte) {
                    ::send(peer.fd, trickle_.data() + peer.trickled++, 1, MSG_NOSIGNAL);
                    peer.nextByte = Clock::now() + 100ms;
                }
                pollfd q{peer.fd, POLLIN, 0};
                char buf[4096];
                if (::poll(&q, 1, 0) <= 0) continue;
                const ssize_t n = ::recv(peer.fd, buf, sizeof buf, 0);
                if (n <= 0) continue;
                {
                    std::lock_guard lock(mutex_);
                    received_.append(buf, static_cast<std::size_t>(n));
                }
                if (!peer.answered && !reply_.empty())
                    ::send(peer.fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
                peer.answered = true;
            }
        }
        for (const Peer& peer : peers) ::close(peer.fd);
    }

    std::string reply_;
    std::string trickle_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::string received_;
};

// The first handshake packet's answer as a whole packet.
std::string handshakeWithoutEncryption() {
    const std::string payload = tdstest::handshakePayloadWithoutEncryption();
    std::string packet = {0x04, 0x01, 0x00, static_cast<char>(8 + payload.size()), 0x00, 0x00, 0x01, 0x00};
    return packet + payload;
}

// The types of the protocol packets in `bytes` (each starts with its type and its length).
std::vector<int> packetTypes(const std::string& bytes) {
    std::vector<int> types;
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        types.push_back(static_cast<unsigned char>(bytes[at]));
        const std::size_t length =
            static_cast<unsigned char>(bytes[at + 2]) * 256u + static_cast<unsigned char>(bytes[at + 3]);
        if (length < 8) break;
        at += length;
    }
    return types;
}

std::string urlFor(int port) {
    return "tds://acp_user@127.0.0.1:" + std::to_string(port) + "/acc";
}

struct Attempt {
    bool connected = false;
    std::string error;  // UTF-8
    std::string stderrText;
    Clock::duration elapsed{};
};

Attempt connect(int port) {
    Attempt a;
    testing::internal::CaptureStderr();
    const auto start = Clock::now();
    GbkText error;
    a.connected = openTds(urlFor(port), error) != nullptr;
    a.elapsed = Clock::now() - start;
    a.stderrText = testing::internal::GetCapturedStderr();
    a.error = utf8(error).str();
    return a;
}

void expectNoPassword(const Attempt& a) {
    EXPECT_EQ(a.error.find(kPassword), std::string::npos) << a.error;
    EXPECT_EQ(a.stderrText.find(kPassword), std::string::npos) << a.stderrText;
    EXPECT_EQ(a.stderrText, "") << "nothing is printed";
}

class TdsConnect : public testing::Test {
  protected:
    ScopedEnv password_{"ACP_DB_PASSWORD", kPassword};
    ScopedEnv login_{"ACP_DB_LOGIN_TIMEOUT", "2"};
    ScopedEnv encrypt_{"ACP_DB_ENCRYPT", nullptr};
};

TEST_F(TdsConnect, ARefusedPortFailsAtOnceNamingTheServer) {
    int port = 0;
    const int bound = loopbackSocket(port);  // bound, never listening: connections are refused
    ASSERT_GE(bound, 0);
    const Attempt a = connect(port);
    ::close(bound);
    EXPECT_FALSE(a.connected);
    EXPECT_LT(a.elapsed, 2s);
    EXPECT_NE(a.error.find("无法连接数据库 acc @ 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << a.error;
    EXPECT_NE(a.error.find("服务器不可用或不存在"), std::string::npos) << a.error;
    expectNoPassword(a);
}

TEST_F(TdsConnect, AListenerThatNeverAnswersTimesTheLoginOut) {
    LoopbackPeer silent;
    const Attempt a = connect(silent.port());
    EXPECT_FALSE(a.connected);
    EXPECT_GE(a.elapsed, 1500ms);
    EXPECT_LT(a.elapsed, 6s);
    EXPECT_NE(a.error.find("超时"), std::string::npos) << a.error;
    EXPECT_FALSE(silent.received().empty()) << "the client did reach the listener";
    expectNoPassword(a);
    EXPECT_EQ(silent.received().find(kPassword), std::string::npos) << "no fall-back to a plain-text login";
}

TEST_F(TdsConnect, AServerWithoutEncryptionIsRefusedBeforeThePasswordIsSent) {
    LoopbackPeer plain(handshakeWithoutEncryption());
    const Attempt a = connect(plain.port());
    EXPECT_FALSE(a.connected);
    EXPECT_LT(a.elapsed, 6s);
    EXPECT_NE(a.error.find("加密"), std::string::npos) << a.error;
    expectNoPassword(a);
    // Only the handshake (packet type 0x12) went out: no login packet (0x10) followed it.
    EXPECT_EQ(packetTypes(plain.received()), std::vector<int>{0x12});
}

TEST_F(TdsConnect, AllowingAServerWithoutEncryptionStillTimesOutWithoutShowingThePassword) {
    ScopedEnv request("ACP_DB_ENCRYPT", "request");
    LoopbackPeer plain(handshakeWithoutEncryption());
    const Attempt a = connect(plain.port());
    EXPECT_FALSE(a.connected);
    EXPECT_GE(a.elapsed, 1500ms);
    EXPECT_LT(a.elapsed, 6s);
    EXPECT_NE(a.error.find("超时"), std::string::npos) << a.error;
    expectNoPassword(a);
    // The login went out, but the password not as plain bytes (the protocol scrambles it).
    std::string wide;
    for (char c : std::string(kPassword)) wide += {c, '\0'};
    const std::string got = plain.received();
    EXPECT_EQ(packetTypes(got), (std::vector<int>{0x12, 0x10}));
    EXPECT_EQ(got.find(kPassword), std::string::npos);
    EXPECT_EQ(got.find(wide), std::string::npos);
}

TEST_F(TdsConnect, APeerThatTricklesBytesCannotHoldTheLoginOpen) {
    // A packet header that announces a long packet, then its body at a byte every 100 ms: each
    // read finishes well within the time-out, the login never does.
    std::string trickle = {0x04, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00};
    trickle.resize(4096, '\0');
    for (const char* encrypt : {"require", "request"}) {
        ScopedEnv mode("ACP_DB_ENCRYPT", encrypt);
        LoopbackPeer trickling({}, trickle);
        const Attempt a = connect(trickling.port());
        EXPECT_FALSE(a.connected) << encrypt;
        EXPECT_LT(a.elapsed, 10s) << encrypt;
        EXPECT_NE(a.error.find("登录超时"), std::string::npos) << a.error;
        expectNoPassword(a);
    }
}

// The client library's own settings: its variables and the files they name. (Its user file is
// found through the password database, not HOME, so a test cannot plant one; a file named by
// FREETDS is read the same way, after a private configuration that does not name the server.)
TEST_F(TdsConnect, TheClientLibrarysOwnSettingsCannotLowerTheEncryptionFloor) {
    tdstest::TempFolder folder;
    const std::string planted =
        folder.write("freetds.conf",
                     "[global]\n\tencryption = off\n\ttds version = 7.0\n[127.0.0.1]\n\tencryption = off\n");
    const struct {
        const char* name;
        const char* value;
    } cases[] = {{"FREETDS", planted.c_str()}, {"FREETDSCONF", planted.c_str()}, {"TDSVER", "7.0"}};
    for (const auto& c : cases) {
        ScopedEnv setting(c.name, c.value);
        LoopbackPeer plain(handshakeWithoutEncryption());
        const Attempt a = connect(plain.port());
        EXPECT_FALSE(a.connected) << c.name;
        EXPECT_NE(a.error.find("加密"), std::string::npos) << c.name << ": " << a.error;
        EXPECT_EQ(packetTypes(plain.received()), std::vector<int>{0x12}) << c.name << ": no login packet";
        expectNoPassword(a);
    }
}

TEST_F(TdsConnect, OnlyTheUrlDecidesWhereTheLoginGoes) {
    LoopbackPeer decoy(handshakeWithoutEncryption());
    const std::string decoyPort = std::to_string(decoy.port());
    ScopedEnv host("TDSHOST", "127.0.0.1");
    ScopedEnv port("TDSPORT", decoyPort.c_str());
    ScopedEnv query("TDSQUERY", ("127.0.0.1:" + decoyPort).c_str());
    LoopbackPeer named(handshakeWithoutEncryption());
    const Attempt a = connect(named.port());
    EXPECT_FALSE(a.connected);
    EXPECT_EQ(decoy.connections(), 0);
    EXPECT_EQ(packetTypes(named.received()), std::vector<int>{0x12});
    EXPECT_NE(a.error.find("127.0.0.1:" + std::to_string(named.port())), std::string::npos) << a.error;
}

// Whatever protocol the environment asks for, the login keeps its time: a listener that never
// answers, and one that answers the first packet only.
TEST_F(TdsConnect, AProtocolVersionFromTheEnvironmentCannotHoldTheLoginOpen) {
    for (const char* version : {"5.0", "4.2", "7.0", "auto"}) {
        ScopedEnv setting("TDSVER", version);
        for (bool answers : {false, true}) {
            LoopbackPeer peer(answers ? handshakeWithoutEncryption() : std::string());
            const Attempt a = connect(peer.port());
            EXPECT_FALSE(a.connected) << version;
            EXPECT_LT(a.elapsed, 4s) << version << (answers ? " answering" : " silent");
            EXPECT_EQ(peer.received().find(kPassword), std::string::npos) << version;
            expectNoPassword(a);
        }
    }
}

TEST_F(TdsConnect, AMissingPasswordVariableIsAClearErrorBeforeAnyConnection) {
    ScopedEnv none("ACP_DB_PASSWORD", nullptr);
    LoopbackPeer silent;
    const Attempt a = connect(silent.port());
    EXPECT_FALSE(a.connected);
    EXPECT_NE(a.error.find("ACP_DB_PASSWORD"), std::string::npos) << a.error;
    EXPECT_LT(a.elapsed, 1s);
    EXPECT_TRUE(silent.received().empty());
}

}  // namespace
}  // namespace acp
