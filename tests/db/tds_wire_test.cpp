// The backend against a scripted peer on loopback (tds_peer.h): how the client library encodes the
// calls and decodes the answers, and how failures come back as statuses.
#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/db/tds.h"
#include "host/runtime/db_message.h"
#include "host/runtime/text.h"
#include "tests/db/tds_peer.h"
#include "tests/db/tds_test_support.h"

namespace acp {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using namespace tdstest;

class TdsWire : public testing::Test {
  protected:
    ScopedEnv password_{"ACP_DB_PASSWORD", kPassword};
    ScopedEnv login_{"ACP_DB_LOGIN_TIMEOUT", "3"};
    ScopedEnv query_{"ACP_DB_QUERY_TIMEOUT", "2"};
    ScopedEnv encrypt_{"ACP_DB_ENCRYPT", "request"};  // the peer has no encryption

    std::unique_ptr<Transaction> open(Peer& peer) {
        GbkText error;
        auto t = openTds(peer.url(), error);
        EXPECT_NE(t, nullptr) << utf8(error);
        return t;
    }
};

const std::vector<Column> kBalanceColumns{{Column::VarChar, "cdwdm"}, {Column::VarChar, "cdwmc"},
                                          {Column::Decimal, "njfje"}, {Column::Decimal, "ndfje"},
                                          {Column::Decimal, "nqmye"}, {Column::Decimal, "nqcye"}};
const std::vector<ValueType> kBalanceTypes{ValueType::Text,    ValueType::Text,    ValueType::Decimal,
                                           ValueType::Decimal, ValueType::Decimal, ValueType::Decimal};

Params balanceArguments() {
    return {{"as_dx1", "供应商"_gbk},      {"as_dm1", ""},       {"as_dm2", repeat("\xFE\xA0", 6)},
            {"as_rq1", "202401"},          {"as_rq2", "202412"}, {"as_ye1", Decimal(-99999999999999, 2)},
            {"as_ye2", Decimal(12345, 1)}, {"as_bs", "2"}};
}

TEST_F(TdsWire, AProcedureCallSendsTypedNamedParametersAndReadsRowsExactly) {
    Peer peer([](const Rpc&) {
        return Reply{
            Reply::Answer,
            resultSet(kBalanceColumns, {{"000001", gbk("北京供应商甲"), "150", "123456789", "-1", "0"},
                                        {"000002", std::nullopt, "0", "0", std::nullopt, "99999999999999"}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->call("pr_acr403_01", balanceArguments(), kBalanceTypes);
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    std::vector<std::vector<Value>> rows;
    while (cursor->next()) {
        std::vector<Value> row;
        for (int i = 0; i < cursor->columnCount(); ++i) row.push_back(cursor->get(i));
        rows.push_back(row);
    }
    EXPECT_EQ(t->status().code, 0) << utf8(t->status().text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value("000001"));
    EXPECT_EQ(rows[0][1], Value(gbk("北京供应商甲"))) << "GBK bytes both ways";
    EXPECT_EQ(rows[0][2].decimal().toString(), "1.50");
    EXPECT_EQ(rows[0][3].decimal().toString(), "1234567.89");
    EXPECT_EQ(rows[0][4].decimal().toString(), "-0.01");
    EXPECT_TRUE(rows[1][1].isNull());
    EXPECT_TRUE(rows[1][4].isNull());
    EXPECT_EQ(rows[1][5].decimal().toString(), "999999999999.99");

    const auto calls = peer.calls();
    ASSERT_EQ(calls.size(), 1u);
    const Rpc& rpc = calls[0];
    ASSERT_TRUE(rpc.parsed);
    EXPECT_EQ(rpc.procedure, "dbo.pr_acr403_01");
    std::vector<std::string> names;
    for (const auto& p : rpc.params) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"@as_dx1", "@as_dm1", "@as_dm2", "@as_rq1", "@as_rq2",
                                               "@as_ye1", "@as_ye2", "@as_bs"}));
    // Text as its GBK bytes (varbinary, which the server takes as the declared varchar unchanged).
    EXPECT_EQ(rpc.params[0].type, 0xA5u);
    EXPECT_EQ(rpc.params[0].bytes, gbk("供应商"));
    EXPECT_FALSE(rpc.params[1].null) << "the empty lower bound is not null";
    EXPECT_EQ(rpc.params[1].bytes, " ") << "one blank, equal to the empty text in comparisons";
    EXPECT_EQ(rpc.params[2].bytes, repeat("\xFE\xA0", 6));
    // Amounts as decimals: sign byte then the units at the declared scale, little-endian.
    EXPECT_EQ(rpc.params[5].type, 0x6Au);
    EXPECT_EQ(rpc.params[5].precision, 18u);
    EXPECT_EQ(rpc.params[5].scale, 2u);
    std::string minus;
    u8(minus, 0);
    u64(minus, 99999999999999ull);
    EXPECT_EQ(rpc.params[5].bytes.substr(0, 9), minus);
    std::string plus;
    u8(plus, 1);
    u64(plus, 123450ull);
    EXPECT_EQ(rpc.params[6].bytes.substr(0, 9), plus);
    EXPECT_EQ(peer.wire().find(kPassword), std::string::npos);
}

TEST_F(TdsWire, ASelectGoesThroughSpExecutesqlWithTheStatementAsUnicodeText) {
    Peer peer([](const Rpc&) {
        // 2000-01-01 is day 36524 after 1900-01-01; 13:30:15 in 1/300 s.
        return Reply{Reply::Answer,
                     resultSet({{Column::Int, "id"}, {Column::DateTime, "ddjrq"}},
                               {{"42", "36524," + std::to_string((13 * 3600 + 30 * 60 + 15) * 300)}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->select(
        "SELECT id, ddjrq FROM acpb11c WHERE csfbs = '2' AND cdjh = :djh AND nje >= :x AND ddjrq >= :d AND "
        "id > :n",
        {{"djh", "AP0001"}, {"x", Decimal(-1, 0)}, {"d", DateTime{2000, 1, 1, 13, 30, 15}}, {"n", 7}},
        {ValueType::Long, ValueType::DateTime});
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->get(0), Value(std::int64_t{42}));
    EXPECT_EQ(cursor->get(1), Value(DateTime{2000, 1, 1, 13, 30, 15}));
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(t->status().code, 0);

    const Rpc rpc = peer.calls().at(0);
    ASSERT_TRUE(rpc.parsed) << rpc.unknown << " after " << rpc.params.size();
    EXPECT_TRUE(rpc.procedure == "sp_executesql" || rpc.procedure == "#10") << rpc.procedure;
    ASSERT_EQ(rpc.params.size(), 6u);
    EXPECT_EQ(rpc.params[0].type, 0xE7u) << "the statement as nvarchar";
    EXPECT_EQ(rpc.params[0].text(),
              "SELECT id, ddjrq FROM acpb11c WHERE csfbs = '2' AND cdjh = @djh AND nje >= @x AND ddjrq >= @d "
              "AND id > @n");
    EXPECT_EQ(rpc.params[1].text(), "@djh varchar(8000), @x decimal(19,0), @d datetime, @n int");
    // The date-time as days after 1900-01-01 and 1/300 s after midnight; the integer as 4 bytes.
    std::string when;
    u32(when, 36524);
    u32(when, (13 * 3600 + 30 * 60 + 15) * 300);
    EXPECT_TRUE(rpc.params[4].type == 0x3D || rpc.params[4].type == 0x6F) << rpc.params[4].type;
    EXPECT_EQ(rpc.params[4].bytes, when);
    std::string seven;
    u32(seven, 7);
    EXPECT_TRUE(rpc.params[5].type == 0x38 || rpc.params[5].type == 0x26) << rpc.params[5].type;
    EXPECT_EQ(rpc.params[5].bytes, seven);
    EXPECT_EQ(rpc.params[2].name, "@djh");
    EXPECT_EQ(rpc.params[2].type, 0xA5u);
    EXPECT_EQ(rpc.params[2].bytes, "AP0001");
    EXPECT_EQ(rpc.params[3].type, 0x6Au);
}

TEST_F(TdsWire, NoRowsGivesStatusOneHundred) {
    Peer peer([](const Rpc&) { return Reply{Reply::Answer, resultSet(kBalanceColumns, {})}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->call("pr_acr403_01", balanceArguments(), kBalanceTypes);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(t->status().code, 100);
    EXPECT_EQ(t->lookup("select cgysmc from sysc12 where cgysdm = :code", {{"code", "X"}}, ValueType::Text),
              std::nullopt);
    EXPECT_EQ(t->status().code, 100) << "the look-up reads the first column only";
}

TEST_F(TdsWire, TheServersErrorTextBecomesTheStatusInGbkAndReachesTheMessageAsTheSameCharacters) {
    // The client library hands the server's text over in GB18030: GBK's characters are the same
    // bytes there, one beyond GBK (four bytes) must not turn into stray bytes and digits.
    struct Case {
        const char* server;
        const char* status;
    } cases[] = {{"对象名 'sysc12' 无效。", "对象名 'sysc12' 无效。（208）"},
                 {"对象名 '𠮷供应商' 无效。", "对象名 '?供应商' 无效。（208）"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        Peer peer([&](const Rpc&) { return Reply{Reply::Answer, errorAnswer(208, c.server)}; });
        auto t = open(peer);
        ASSERT_NE(t, nullptr);
        testing::internal::CaptureStderr();
        auto v = t->lookup("select cgysmc from sysc12 where cgysdm = :code", {{"code", "000001"}},
                           ValueType::Text);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(v, std::nullopt);
        EXPECT_EQ(t->status().code, -1);
        EXPECT_EQ(utf8(t->status().text), c.status);
        EXPECT_EQ(
            utf8(retrievalFailedMessage(t->status())),
            Utf8(std::string(
                     "读取数据失败，列表已清空。请重新查询；仍然失败时请联系系统管理员。\n数据库信息：") +
                 c.status));
        EXPECT_EQ(err, "") << "nothing is printed";
    }
}

TEST_F(TdsWire, TextCellsArriveAsGbkWithEachCharacterBeyondItAsAQuestionMark) {
    // A varchar cell of the GBK column comes as the server holds it; an nvarchar one the client
    // library converts to GB18030, with four bytes for a character beyond GBK. The rows share the
    // library's buffer: a short value follows a longer one whose bytes are still behind it.
    struct Case {
        Cell narrow, wide;
        std::string narrowGbk, wideGbk;
    } cases[] = {
        {std::string("A\x81\x30\x81\x30") + "北"_gbk, "𠮷供应商가", "A?北"_gbk, "?供应商?"_gbk},
        {"北京供应商甲"_gbk, "北京供应商甲", "北京供应商甲"_gbk, "北京供应商甲"_gbk},
        {"北0京"_gbk + repeat("\xFE\xA0", 2), "第3期", "北0京"_gbk + repeat("\xFE\xA0", 2), "第3期"_gbk},
        {"A" + repeat("\x81\x30\x81\x30", 2), std::nullopt, "A??", ""},
        {"A\x81", std::nullopt, "A\x81", ""},
        {"A\x81\x30", std::nullopt, "A?", ""},
        {"A\x81\x30\x81", std::nullopt, "A?", ""},
        {std::string("A\x81\x30") + "北"_gbk, std::nullopt, "A?北"_gbk, ""},
    };
    std::vector<std::vector<Cell>> rows;
    for (const Case& c : cases) rows.push_back({c.narrow, c.wide});
    const std::vector<Column> columns{{Column::VarChar, "cdwmc"}, {Column::NVarChar, "𠮷备注"}};
    Peer peer([&](const Rpc&) { return Reply{Reply::Answer, resultSet(columns, rows)}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->select("SELECT cdwmc, cbz FROM acpb11c WHERE cdwmc <> '北京' AND cbz = :bz"_gbk,
                            {{"bz", "供应商"_gbk}}, {ValueType::Text, ValueType::Text});
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(*c.narrow));
        ASSERT_TRUE(cursor->next());
        EXPECT_EQ(hex(cursor->get(0).text()), hex(c.narrowGbk));
        if (c.wide) {
            EXPECT_EQ(hex(cursor->get(1).text()), hex(c.wideGbk));
        }
    }
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(t->status().code, 0) << utf8(t->status().text);
    // The statement goes as Unicode the library makes from GB18030, which GBK's bytes already are.
    EXPECT_EQ(peer.calls().at(0).params.at(0).text(),
              "SELECT cdwmc, cbz FROM acpb11c WHERE cdwmc <> '北京' AND cbz = @bz");

    EXPECT_EQ(t->lookup("SELECT cdwmc FROM acpb11c", {}, ValueType::Text),
              std::optional<Value>(Value("A?北"_gbk)));
    cursor = t->select("SELECT cdwmc, cbz FROM acpb11c", {}, {ValueType::Text, ValueType::Decimal});
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(utf8(t->status().text), Utf8("检索结果第 1 行的列 ?备注 的值 “?供应商?” 不是有效的金额"));
}

TEST_F(TdsWire, AResultOfOtherColumnsThanDeclaredFailsClearly) {
    Peer peer([](const Rpc&) { return Reply{Reply::Answer, resultSet({{Column::Int, "id"}}, {{"1"}})}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    EXPECT_EQ(utf8(t->status().text), "结果列数不符：语句返回 1 列，数据窗口定义了 6 列");
}

TEST_F(TdsWire, ALostConnectionIsAClearErrorOnThisAndTheNextStatementNeverAHang) {
    Peer peer([](const Rpc&) { return Reply{Reply::Close, {}}; });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).str().find("连接已断开"), std::string::npos) << utf8(t->status().text);
    EXPECT_EQ(t->lookup("select 1", {}, ValueType::Long), std::nullopt);
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).str().find("连接已断开"), std::string::npos) << utf8(t->status().text);
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_EQ(utf8(t->status().text).str().find(kPassword), std::string::npos);
}

TEST_F(TdsWire, AQueryThatTakesTooLongTimesOutAndTheConnectionGoesOnWhenTheServerTakesTheCancel) {
    std::atomic<int> calls{0};
    Peer peer([&](const Rpc&) {
        return ++calls == 1 ? Reply{Reply::Silence, {}}
                            : Reply{Reply::Answer, resultSet({{Column::VarChar, "cgysmc"}}, {{gbk("名称")}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).str().find("超时"), std::string::npos) << utf8(t->status().text);
    EXPECT_GE(elapsed, 1500ms);
    EXPECT_LT(elapsed, 8s);
    auto v = t->lookup("select cgysmc from sysc12 where cgysdm = :code", {{"code", "1"}}, ValueType::Text);
    EXPECT_EQ(v, std::optional<Value>(Value(gbk("名称")))) << utf8(t->status().text);
}

TEST_F(TdsWire, AServerThatIgnoresEvenTheCancelLosesTheConnectionWithoutAHang) {
    Peer peer([](const Rpc&) { return Reply{Reply::Silence, {}}; }, false);
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(t->call("pr_acr403_01", balanceArguments(), kBalanceTypes), nullptr);
    EXPECT_NE(utf8(t->status().text).str().find("超时"), std::string::npos) << utf8(t->status().text);
    EXPECT_LT(Clock::now() - start, 10s);
    const auto next = Clock::now();
    EXPECT_EQ(t->lookup("select 1", {}, ValueType::Long), std::nullopt);
    EXPECT_EQ(t->status().code, -1);
    EXPECT_NE(utf8(t->status().text).str().find("连接已断开"), std::string::npos) << utf8(t->status().text);
    EXPECT_LT(Clock::now() - next, 1s);
}

TEST_F(TdsWire, AServerThatTricklesItsAnswerCannotHoldTheStatementOpen) {
    ScopedEnv query("ACP_DB_QUERY_TIMEOUT", "1");
    const std::vector<Column> columns{{Column::VarChar, "cgysmc"}};
    const std::vector<std::vector<Cell>> rows(40, {gbk("北京供应商甲")});
    // Before the first row, and after it (the retrieval under way): each read of the trickle ends
    // well within the time-out, the answer in minutes.
    const std::size_t firstRow = columnsToken(columns).size() + rowToken(columns, rows[0]).size();
    for (const std::size_t atOnce : {std::size_t{0}, firstRow}) {
        Peer peer([&](const Rpc&) { return Reply{Reply::Trickle, resultSet(columns, rows), atOnce}; });
        auto t = open(peer);
        ASSERT_NE(t, nullptr);
        const auto start = Clock::now();
        long read = 0;
        if (auto cursor = t->select("SELECT cgysmc FROM sysc12", {}, {ValueType::Text}))
            while (cursor->next()) ++read;
        EXPECT_LT(Clock::now() - start, 10s) << atOnce;
        EXPECT_EQ(read, atOnce ? 1 : 0);
        EXPECT_EQ(t->status().code, -1);
        EXPECT_NE(utf8(t->status().text).str().find("超时"), std::string::npos) << utf8(t->status().text);
        EXPECT_NE(utf8(t->status().text).str().find("连接已断开"), std::string::npos)
            << utf8(t->status().text);
        EXPECT_EQ(t->lookup("select 1", {}, ValueType::Long), std::nullopt);
        EXPECT_NE(utf8(t->status().text).str().find("连接已断开"), std::string::npos)
            << utf8(t->status().text);
    }
}

TEST_F(TdsWire, ACellThatIsNoValueOfItsTypeFailsTheRetrievalNamingItAndTheConnectionGoesOn) {
    struct Case {
        Column::Kind kind;
        const char* good;
        const char* bad;
        ValueType type;
        const char* message;  // UTF-8
    } cases[] = {
        {Column::VarChar, "12.50", "abc", ValueType::Decimal, "的值 “abc” 不是有效的金额"},
        {Column::VarChar, "12.50", "12,34x", ValueType::Decimal, "的值 “12,34x” 不是有效的金额"},
        {Column::Float, "12.5", "1e300", ValueType::Decimal, "的值 1e+300 不是有效的金额"},
        {Column::Float, "-7", "3.5", ValueType::Long, "的值 3.5 不是有效的整数"},
        {Column::VarChar, "2026-01-31", "2026-13-01", ValueType::DateTime,
         "的值 “2026-13-01” 不是有效的日期时间"},
        {Column::VarChar, "1.5", "", ValueType::Number, "的值 “” 不是有效的数值"},
    };
    for (const Case& c : cases) {
        std::atomic<int> calls{0};
        const std::vector<Column> columns{{c.kind, "nje"}};
        Peer peer([&](const Rpc&) {
            if (++calls == 1) return Reply{Reply::Answer, resultSet(columns, {{c.good}, {c.bad}, {c.good}})};
            return Reply{Reply::Answer, resultSet({{Column::Int, "n"}}, {{"99"}})};
        });
        auto t = open(peer);
        ASSERT_NE(t, nullptr);
        auto cursor = t->select("SELECT nje FROM acpb11c", {}, {c.type});
        ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
        ASSERT_TRUE(cursor->next());
        EXPECT_FALSE(cursor->get(0).isNull());
        EXPECT_FALSE(cursor->next()) << c.bad;
        EXPECT_EQ(t->status().code, -1);
        EXPECT_EQ(utf8(t->status().text), Utf8(std::string("检索结果第 2 行的列 nje ") + c.message));
        EXPECT_EQ(t->lookup("SELECT count(*) FROM sysc12", {}, ValueType::Long),
                  std::optional<Value>(Value(std::int64_t{99})))
            << utf8(t->status().text);
    }
}

// A cell longer than the bound fails the retrieval, naming it, instead of being held whatever its
// size; one at the bound arrives whole, and the connection goes on.
TEST_F(TdsWire, ACellPastTheSizeBoundFailsTheRetrievalAndOneAtItArrivesWhole) {
    const std::vector<Column> columns{{Column::VarCharMax, "czy"}};
    const std::string atBound(65536, 'a');
    Peer peer([&](const Rpc& rpc) {
        const bool lookup =
            rpc.find("@stmt") && rpc.find("@stmt")->text().find("sysc12") != std::string::npos;
        if (lookup) return Reply{Reply::Answer, resultSet(columns, {{"ok"}})};
        return Reply{Reply::Answer, resultSet(columns, {{atBound}, {std::string(1 << 20, 'b')}, {"c"}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->select("SELECT czy FROM acpb11c", {}, {ValueType::Text});
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    ASSERT_TRUE(cursor->next()) << utf8(t->status().text);
    EXPECT_EQ(cursor->get(0).text(), atBound);
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(t->status().code, -1);
    EXPECT_EQ(utf8(t->status().text), Utf8("检索结果第 2 行的列 czy 的值超过 65536 字节"));
    EXPECT_EQ(t->lookup("SELECT czy FROM sysc12", {}, ValueType::Text), std::optional<Value>(Value("ok")))
        << utf8(t->status().text);
}

TEST_F(TdsWire, AServerWithoutWhatTheModuleReadsIsRefusedAtLoginNamingIt) {
    Peer peer([](const Rpc&) { return Reply{Reply::Close, {}}; });
    auto catalog = fullCatalog();
    std::erase_if(catalog, [](const std::vector<Cell>& row) {
        return row[1] == "gl_km" || row[1] == "pr_acr404_01" || (row[1] == "acpb11c" && row[2] == "nje");
    });
    for (auto& row : catalog)
        if (row[1] == "sysc12") row[1] = "SYSC12";  // the server's names compare without case
    peer.setCatalog(catalog);
    const std::string url = peer.url();
    const std::size_t colon = url.rfind(':');
    GbkText error;
    EXPECT_EQ(openTds(url, error), nullptr);
    EXPECT_EQ(utf8(error),
              Utf8("无法连接数据库 acc @ 127.0.0.1:" + url.substr(colon + 1, url.rfind('/') - colon - 1) +
                   "：缺少表或视图：gl_km；缺少列：acpb11c.nje；缺少存储过程：pr_acr404_01"));
    EXPECT_TRUE(peer.calls().empty()) << "nothing but the catalog was asked";
}

TEST_F(TdsWire, AStatementInTheMiddleOfARetrievalKeepsTheRowsStillToCome) {
    std::atomic<int> calls{0};
    Peer peer([&](const Rpc&) {
        if (++calls == 1)
            return Reply{Reply::Answer, resultSet({{Column::Int, "id"}}, {{"1"}, {"2"}, {"3"}})};
        return Reply{Reply::Answer, resultSet({{Column::Int, "n"}}, {{"99"}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->select("SELECT id FROM acpb11c", {}, {ValueType::Long});
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->get(0), Value(std::int64_t{1}));
    EXPECT_EQ(t->lookup("SELECT count(*) FROM sysc12", {}, ValueType::Long),
              std::optional<Value>(Value(std::int64_t{99})));
    std::vector<Value> rest;
    while (cursor->next()) rest.push_back(cursor->get(0));
    EXPECT_EQ(rest, (std::vector<Value>{Value(std::int64_t{2}), Value(std::int64_t{3})}));
    EXPECT_EQ(t->status().code, 0);
}

TEST_F(TdsWire, ARowsTextsReadTheSameLentHeldOrCopiedAndStayWhenAnotherStatementComesBetween) {
    // Texts as they come (ASCII, GBK, empty, null) are lent from the library's row; one with a
    // character beyond GBK is converted. The lookup in the middle reads its own row into the
    // library's buffers while the cursor's current row still stands.
    const std::vector<std::vector<Cell>> rows{{"000001", "北京供应商甲"_gbk},
                                              {"", std::nullopt},
                                              {"000003", std::string("A\x81\x30\x81\x30") + "北"_gbk},
                                              {"000004", "上海供应商乙"_gbk}};
    const std::vector<std::vector<Value>> expected{{Value("000001"), Value("北京供应商甲"_gbk)},
                                                   {Value(""), Value()},
                                                   {Value("000003"), Value("A?北"_gbk)},
                                                   {Value("000004"), Value("上海供应商乙"_gbk)}};
    std::atomic<int> calls{0};
    Peer peer([&](const Rpc&) {
        if (++calls == 1)
            return Reply{Reply::Answer,
                         resultSet({{Column::VarChar, "cdwdm"}, {Column::VarChar, "cdwmc"}}, rows)};
        return Reply{Reply::Answer, resultSet({{Column::VarChar, "n"}}, {{"中间的语句"_gbk}})};
    });
    auto t = open(peer);
    ASSERT_NE(t, nullptr);
    auto cursor = t->select("SELECT cdwdm, cdwmc FROM sysc12", {}, {ValueType::Text, ValueType::Text});
    ASSERT_NE(cursor, nullptr) << utf8(t->status().text);
    auto expectRow = [&](std::size_t r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < 2; ++c) {
            const Value& want = expected[r][static_cast<std::size_t>(c)];
            EXPECT_EQ(cursor->get(c), want);
            if (const Value* held = cursor->peek(c)) {
                EXPECT_EQ(*held, want);
            }
            const LentText lent = cursor->lendText(c);
            ASSERT_NE(lent.state, LentText::NotLent);
            EXPECT_EQ(lent.state == LentText::Null, want.isNull());
            if (want.isText()) {
                EXPECT_EQ(hex(std::string(lent.bytes)), hex(want.text()));
            }
        }
    };
    ASSERT_TRUE(cursor->next());
    expectRow(0);
    EXPECT_EQ(t->lookup("SELECT n FROM sysc12", {}, ValueType::Text),
              std::optional<Value>(Value("中间的语句"_gbk)));
    expectRow(0);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_TRUE(cursor->next());
        expectRow(r);
    }
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(t->status().code, 0) << utf8(t->status().text);
}

}  // namespace
}  // namespace acp
