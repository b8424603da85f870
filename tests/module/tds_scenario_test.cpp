// The supplier balance report driven by a script against the server backend, the server being the
// scripted loopback peer of the backend's tests: the dialog's defaults reach the procedure call as
// their exact bytes, the rows come back into the window, and the password is in no output.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/script_runner.h"
#include "host/runtime/text.h"
#include "tests/db/tds_peer.h"

namespace acp {
namespace {

using namespace tdstest;

// The accounting period as the server sends its dates: "days since 1900-01-01,300ths of a second".
constexpr const char* kPeriodStart = "46021,0";  // 2026-01-01
constexpr const char* kPeriodEnd = "46385,0";    // 2026-12-31

Reply answer(const Rpc& rpc) {
    if (rpc.procedure == "dbo.pr_acr403_01") {
        const std::vector<Column> columns{{Column::VarChar, "cdwdm"}, {Column::VarChar, "cdwmc"},
                                          {Column::Decimal, "njfje"}, {Column::Decimal, "ndfje"},
                                          {Column::Decimal, "nqmye"}, {Column::Decimal, "nqcye"},
                                          {Column::Int, "nfsbs"}};
        return {
            Reply::Answer,
            resultSet(columns, {{"000001", gbk("北京供应商甲"), "10000", "25050", "115050", "100000", "3"},
                                {"000002", gbk("上海供应商乙"), "0", "0", "-1", "-1", "0"}})};
    }
    const std::string stmt = rpc.params.empty() ? std::string() : rpc.params[0].text();
    if (stmt.find("acr_kjqj") != std::string::npos) {
        const bool start = stmt.find("dqsrq") != std::string::npos;
        return {Reply::Answer, resultSet({{Column::DateTime, "d"}}, {{start ? kPeriodStart : kPeriodEnd}})};
    }
    if (stmt.find("FROM sysc12") != std::string::npos || stmt.find("FROM v_acr_gyslx") != std::string::npos)
        return {Reply::Answer, resultSet({{Column::VarChar, "a"}, {Column::VarChar, "b"}}, {})};
    return {Reply::Answer, errorAnswer(50000, "unexpected statement: " + stmt)};
}

// The backend's settings for the peer: its password, short timeouts, and no encryption (it has none).
class TdsScenario : public testing::Test {
  protected:
    ScopedEnv password_{"ACP_DB_PASSWORD", kPassword};
    ScopedEnv login_{"ACP_DB_LOGIN_TIMEOUT", "3"};
    ScopedEnv query_{"ACP_DB_QUERY_TIMEOUT", "3"};
    ScopedEnv encrypt_{"ACP_DB_ENCRYPT", "request"};
};

TEST_F(TdsScenario, TheBalanceReportRetrievesThroughTheServerBackend) {
    Peer peer(answer);
    const ScriptResult r = runScript(
        "open w_acp403\n"
        "click st_6\n"
        "expect window w_acp403\n"
        "expect rows dw_1 2\n"
        "expect cell dw_1 1 cdwmc 北京供应商甲\n"
        "dump dw_1\n",
        peer.url());
    ASSERT_EQ(r.exitCode, 0) << r.message << "\n" << r.output;
    EXPECT_NE(r.output.find("北京供应商甲"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1,150.50"), std::string::npos) << r.output;

    const std::vector<Rpc> calls = peer.calls();
    auto call = std::find_if(calls.begin(), calls.end(),
                             [](const Rpc& c) { return c.procedure == "dbo.pr_acr403_01"; });
    ASSERT_NE(call, calls.end());
    ASSERT_TRUE(call->parsed);
    ASSERT_EQ(call->params.size(), 8u);
    EXPECT_EQ(call->params[0].bytes, gbk("供应商"));
    EXPECT_EQ(call->params[1].bytes, " ") << "the empty lower bound";
    EXPECT_EQ(call->params[2].bytes, repeat("\xFE\xA0", 6)) << "the open upper end, byte for byte";
    EXPECT_EQ(call->params[3].bytes, "202601");
    EXPECT_EQ(call->params[4].bytes, "202612");

    std::string trace;
    for (const auto& e : r.trace) trace += e.dump() + "\n";
    EXPECT_NE(trace.find("d_acp403_01"), std::string::npos);
    // The run read the password from the environment and logged in with it, and nothing shows it.
    EXPECT_EQ(peer.loginPassword(), kPassword);
    for (const std::string& out : {trace, r.output, r.message.str(), peer.wire()})
        EXPECT_EQ(out.find(kPassword), std::string::npos);
}

// The aged payables' SELECT answered with one supplier; everything else as for the balance report.
Reply agingAnswer(const Rpc& rpc) {
    const std::string stmt = rpc.params.empty() ? std::string() : rpc.params[0].text();
    if (stmt.find("FROM v_acpb02_all s CROSS JOIN acpb11c d") == std::string::npos) return answer(rpc);
    std::vector<Column> columns{
        {Column::VarChar, "cdwdm"}, {Column::VarChar, "cdwmc"}, {Column::Decimal, "nye"}};
    for (int band = 1; band <= 6; ++band) columns.push_back({Column::Decimal, "nye" + std::to_string(band)});
    return {Reply::Answer, resultSet(columns, {{"000001", gbk("北京供应商甲"), "115050", "10000", "0", "0",
                                                "0", "0", "105050"}})};
}

TEST_F(TdsScenario, TheAgedPayablesSendTheAsOfDateAndTheBandsAsDatetimeParameters) {
    Peer peer(agingAnswer);
    const ScriptResult r = runScript(
        "open w_acp404\n"
        "click st_6\n"
        "expect window w_acp404\n"
        "expect rows dw_1 1\n"
        "expect cell dw_1 1 nye 1,150.50\n"
        "expect cell dw_1 1 nye6 1,050.50\n",
        peer.url());
    ASSERT_EQ(r.exitCode, 0) << r.message << "\n" << r.output;

    const std::vector<Rpc> calls = peer.calls();
    auto call = std::find_if(calls.begin(), calls.end(), [](const Rpc& c) {
        return !c.params.empty() && c.params[0].text().find("v_acpb02_all s CROSS JOIN") != std::string::npos;
    });
    ASSERT_NE(call, calls.end());
    ASSERT_TRUE(call->parsed);
    const std::string statement = call->params[0].text(), declared = call->params[1].text();
    EXPECT_EQ(statement.find(" :"), std::string::npos) << statement;
    EXPECT_NE(declared.find("@as_dm1 varchar(8000)"), std::string::npos) << declared;
    for (int i = 0; i <= 5; ++i)
        EXPECT_NE(declared.find("@as_rq" + std::to_string(i) + " datetime"), std::string::npos) << declared;
    // The day after the period's end: days since 1900-01-01, little-endian, then the 300ths of a second.
    auto rq0 = std::find_if(call->params.begin(), call->params.end(),
                            [](const Param& p) { return p.name == "@as_rq0"; });
    ASSERT_NE(rq0, call->params.end());
    ASSERT_EQ(rq0->bytes.size(), 8u);
    long days = 0;
    for (int b = 3; b >= 0; --b)
        days = days * 256 + static_cast<unsigned char>(rq0->bytes[static_cast<std::size_t>(b)]);
    EXPECT_EQ(days, 46386);  // 2027-01-01
}

}  // namespace
}  // namespace acp
