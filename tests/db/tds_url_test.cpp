// tds:// URLs and the connection settings from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "host/db/tds.h"
#include "host/runtime/text.h"
#include "tests/db/tds_test_support.h"

namespace acp {
namespace {

using tdstest::ScopedEnv;

TEST(TdsUrl, NamesTheUserHostPortAndDatabase) {
    TdsUrl u;
    ASSERT_EQ(utf8(parseTdsUrl("tds://acp_reader@db-01.example.com:14330/accounts", u)), "");
    EXPECT_EQ(u.user, "acp_reader");
    EXPECT_EQ(u.host, "db-01.example.com");
    EXPECT_EQ(u.port, 14330);
    EXPECT_EQ(u.database, "accounts");
    ASSERT_EQ(utf8(parseTdsUrl("tds://CORP\\reader@10.0.0.5/acc_2024/", u)), "");
    EXPECT_EQ(u.user, "CORP\\reader");
    EXPECT_EQ(u.port, 1433) << "the usual port when none is given";
    EXPECT_EQ(u.database, "acc_2024");
    EXPECT_TRUE(isTdsUrl("tds://x@y/z"));
    EXPECT_FALSE(isTdsUrl("sqlite:/tmp/x"));
}

TEST(TdsUrl, RefusesAPasswordPointingToTheEnvironmentVariableWithoutRepeatingIt) {
    TdsUrl u;
    for (const char* url : {"tds://sa:s3cret@db:1433/acc", "tds://sa:@db/acc",
                            "tds://sa:p@ss/w@rd@db:1433/acc", "tds://sa:s3cret@/acc"}) {
        const std::string error = utf8(parseTdsUrl(url, u)).str();
        EXPECT_EQ(error, "数据库地址中不能写密码：请用环境变量 ACP_DB_PASSWORD 提供密码") << url;
        EXPECT_EQ(error.find("s3cret"), std::string::npos);
        EXPECT_EQ(u.user, "");
    }
}

TEST(TdsUrl, GivesAClearErrorForEachMalformedPart) {
    struct Case {
        const char* url;
        const char* start;
    };
    const Case cases[] = {
        {"odbc://u@h/d", "数据库地址应以 tds:// 开头"},
        {"tds://db:1433/acc", "数据库地址缺少用户名"},
        {"tds://@db/acc", "数据库地址缺少用户名"},
        {"tds://us er@db/acc", "数据库地址中的用户名含有不允许的字符"},
        {"tds://u@db:1433", "数据库地址缺少数据库名"},
        {"tds://u@db:1433/", "数据库地址缺少数据库名"},
        {"tds://u@db/acc;drop", "数据库地址中的数据库名含有不允许的字符"},
        {"tds://u@:1433/acc", "数据库地址缺少主机名"},
        {"tds://u@db:0/acc", "数据库地址中的端口应为 1 到 65535 之间的数字"},
        {"tds://u@db:65536/acc", "数据库地址中的端口应为 1 到 65535 之间的数字"},
        {"tds://u@db:14x3/acc", "数据库地址中的端口应为 1 到 65535 之间的数字"},
        {"tds://u@db:/acc", "数据库地址中的端口应为 1 到 65535 之间的数字"},
        {"tds://u@[::1]:1433/acc", "数据库地址中的主机名含有不允许的字符"},
        {"tds://u@db/acc?encrypt=no", "数据库地址中不能有参数"},
    };
    for (const auto& c : cases) {
        TdsUrl u;
        const std::string error = utf8(parseTdsUrl(c.url, u)).str();
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << c.url << " -> " << error;
    }
}

TEST(TdsSettings, TakesTimeOutsAndEncryptionFromTheEnvironmentWithDefaults) {
    {
        ScopedEnv a("ACP_DB_LOGIN_TIMEOUT", nullptr), b("ACP_DB_QUERY_TIMEOUT", nullptr),
            c("ACP_DB_ENCRYPT", nullptr);
        TdsSettings s;
        ASSERT_EQ(utf8(readTdsSettings(s)), "");
        EXPECT_EQ(s.loginTimeout, 10);
        EXPECT_EQ(s.queryTimeout, 60);
        EXPECT_TRUE(s.requireEncryption);
    }
    {
        ScopedEnv a("ACP_DB_LOGIN_TIMEOUT", "3"), b("ACP_DB_QUERY_TIMEOUT", "600"),
            c("ACP_DB_ENCRYPT", "request");
        TdsSettings s;
        ASSERT_EQ(utf8(readTdsSettings(s)), "");
        EXPECT_EQ(s.loginTimeout, 3);
        EXPECT_EQ(s.queryTimeout, 600);
        EXPECT_FALSE(s.requireEncryption);
    }
    for (const char* bad : {"0", "-5", "10s", "3601", "99999"}) {
        ScopedEnv a("ACP_DB_QUERY_TIMEOUT", bad);
        TdsSettings s;
        EXPECT_EQ(utf8(readTdsSettings(s)), "环境变量 ACP_DB_QUERY_TIMEOUT 应为 1 到 3600 之间的秒数") << bad;
    }
    ScopedEnv c("ACP_DB_ENCRYPT", "off");
    TdsSettings s;
    EXPECT_NE(utf8(readTdsSettings(s)).str().find("ACP_DB_ENCRYPT"), std::string::npos);
}

TEST(TdsSettings, ChecksTheServersCertificateUnlessToldNotToAndRefusesAnUnusableAuthorityFile) {
    tdstest::TempFolder folder;
    const std::string ca = folder.write("ca.pem", "-----BEGIN CERTIFICATE-----\n");
    const std::string missing = ca + ".missing";
    const std::string dir = folder.path();
    {
        ScopedEnv a("ACP_DB_CA_FILE", nullptr), b("ACP_DB_TRUST_SERVER_CERTIFICATE", nullptr);
        TdsSettings s;
        ASSERT_EQ(utf8(readTdsSettings(s)), "");
        EXPECT_TRUE(s.verifyServer);
        EXPECT_EQ(s.caFile, "");
        EXPECT_EQ(utf8(tdsSettingsWarning(s)), "");
    }
    {
        ScopedEnv a("ACP_DB_CA_FILE", ca.c_str()), b("ACP_DB_TRUST_SERVER_CERTIFICATE", "no");
        TdsSettings s;
        ASSERT_EQ(utf8(readTdsSettings(s)), "");
        EXPECT_TRUE(s.verifyServer);
        EXPECT_EQ(s.caFile, ca);
    }
    const struct {
        const char* ca;
        const char* trust;
        const char* says;
    } cases[] = {
        {nullptr, "true", "ACP_DB_TRUST_SERVER_CERTIFICATE 应为 no"},
        {ca.c_str(), "yes", "不能同时设置"},
        {"ca.pem", nullptr, "应为绝对路径"},
        {"/etc/ssl/x;y.pem", nullptr, "不含控制字符"},
        {"/etc/ssl/site  ca.pem", nullptr, "连续的空格"},
        {missing.c_str(), nullptr, "无法读取（No such file or directory）"},
        {dir.c_str(), nullptr, "不是普通文件"},
    };
    for (const auto& c : cases) {
        ScopedEnv a("ACP_DB_CA_FILE", c.ca), b("ACP_DB_TRUST_SERVER_CERTIFICATE", c.trust);
        TdsSettings s;
        const std::string error = utf8(readTdsSettings(s)).str();
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(TdsOpen, ABadUrlFailsBeforeAnyConnectionAndNeverEchoesThePassword) {
    ScopedEnv pw("ACP_DB_PASSWORD", "Pw-7f3e91-unique");
    GbkText error;
    EXPECT_EQ(openTds("tds://sa:Pw-7f3e91-unique@127.0.0.1:1/acc", error), nullptr);
    EXPECT_EQ(utf8(error), "数据库地址中不能写密码：请用环境变量 ACP_DB_PASSWORD 提供密码");
    ScopedEnv bad("ACP_DB_LOGIN_TIMEOUT", "never");
    EXPECT_EQ(openTds("tds://sa@127.0.0.1:1/acc", error), nullptr);
    EXPECT_NE(utf8(error).str().find("ACP_DB_LOGIN_TIMEOUT"), std::string::npos);
}

}  // namespace
}  // namespace acp
