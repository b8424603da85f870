// Logging in to the server: the client library's settings, the login record and the first exchange.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/db/procedure_params.h"
#include "host/db/schema_check.h"
#include "host/db/tds.h"
#include "host/db/tds_link.h"
#include "host/db/tds_login_config.h"
#include "host/db/tds_values.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

// The module's tables and views with their columns (those of the embedded schema, which the
// server's scripts match) and its procedures, against the server's catalog in one statement. The
// catalog shows only what the login may use, so an object it may not read counts as missing.
constexpr const char* kCatalog =
    "SELECT 'C', TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS "
    "UNION ALL SELECT 'P', ROUTINE_NAME, '' FROM INFORMATION_SCHEMA.ROUTINES "
    "WHERE ROUTINE_SCHEMA = 'dbo' AND ROUTINE_TYPE = 'PROCEDURE'";

// "" or what the database lacks.
GbkText missingOnServer(Transaction& t) {
    using VT = ValueType;
    auto cursor = t.select(kCatalog, {}, {VT::Text, VT::Text, VT::Text});
    std::map<std::string, std::vector<std::string>> columns;
    std::vector<std::string> procedures;
    while (cursor && cursor->next()) {
        const Value kind = cursor->get(0), object = cursor->get(1), column = cursor->get(2);
        if (!kind.isText() || !object.isText()) continue;
        if (kind.text() == "P") {
            procedures.push_back(object.text());
        } else if (column.isText()) {
            columns[lowerAscii(object.text())].push_back(column.text());
        }
    }
    if (!cursor || !t.status().ok())
        return "无法读取数据库的目录以检查表和存储过程："_gbk_text + t.status().text;
    db::SchemaGaps gaps =
        db::findGaps([&](const std::string& name, std::vector<std::string>& found, GbkText&) {
            if (auto it = columns.find(lowerAscii(name)); it != columns.end()) found = it->second;
            return true;
        });
    for (const auto& signature : db::procedureSignatures()) {
        if (std::none_of(procedures.begin(), procedures.end(),
                         [&](const std::string& p) { return sameName(p, signature.name); }))
            gaps.procedures.push_back(signature.name);
    }
    return gaps.empty() ? GbkText() : gaps.text();
}

// A login the library ends with a bare "connection failed" before the server says anything: a
// server that offers no encryption and one whose certificate fails the check end the same way.
GbkText encryptionHint(const TdsUrl& url, const TdsSettings& settings) {
    GbkText noEncryption =
        "服务器不支持加密连接（确需不加密时请设置环境变量 ACP_DB_ENCRYPT=request）"_gbk_text;
    GbkText certificate =
        GbkText("服务器的证书未通过验证（证书须由受信任的证书颁发机构签发，且颁发给 "_gbk + url.host +
                "；本单位自己的颁发机构请用环境变量 ACP_DB_CA_FILE 指定其证书文件）"_gbk);
    if (settings.requireEncryption && settings.verifyServer)
        return "；可能是"_gbk_text + noEncryption + "，或"_gbk_text + certificate;
    if (settings.requireEncryption) return "；可能是"_gbk_text + noEncryption;
    if (settings.verifyServer) return "；可能是"_gbk_text + certificate;
    return {};
}

}  // namespace

std::unique_ptr<Transaction> openTds(const TdsUrl& url, const TdsSettings& settings, GbkText& error) {
    const std::string where = url.host + ":" + std::to_string(url.port);
    const GbkText prefix("无法连接数据库 "_gbk + url.database + " @ "_gbk + where);
    const char* password = std::getenv("ACP_DB_PASSWORD");
    if (!password || !*password) {
        error = prefix + "：没有设置环境变量 ACP_DB_PASSWORD（数据库密码只从这个变量读取）"_gbk_text;
        return nullptr;
    }
    if (GbkText e = tds::initClientLibrary(); !e.empty()) {
        error = prefix + "："_gbk_text + e;
        return nullptr;
    }
    LOGINREC* login = dblogin();
    if (!login) {
        error = prefix + "：内存不足"_gbk_text;
        return nullptr;
    }
    DBSETLUSER(login, url.user.c_str());
    DBSETLPWD(login, password);
    DBSETLAPP(login, "acp");
    // The client character set is GB18030, the library's name for the Chinese code page of the
    // server's columns: GBK bytes are valid GB18030 with the same meaning, so text goes to the
    // server unchanged, and the open upper ends (0xFE 0xA0 ...), which a strict GBK decoder rejects,
    // too. What comes back is GBK but for the characters beyond it (tds_text.h).
    DBSETLCHARSET(login, "GB18030");
    DBSETLDBNAME(login, url.database.c_str());
    // Protocol 7.4 only: the older protocols send the password as plain text, and an automatic
    // fall-back would do so to any listener that does not answer the first attempt.
    dbsetlversion(login, DBVERSION_74);
    dbsetlogintime(settings.loginTimeout);
    dbsettime(settings.queryTimeout);

    auto link = std::make_shared<tds::Link>();
    link->queryTimeout = std::chrono::seconds(settings.queryTimeout);
    DBPROCESS* proc = nullptr;
    bool cut = false;
    {
        const tds::LoginConfig config(url, settings);
        if (!config.ready()) {
            dbloginfree(login);
            error = prefix + "：无法写入连接配置的临时文件"_gbk_text;
            return nullptr;
        }
        tds::LoginInProgress logging(*link);
        link->watchdog.armLogin(url.port, tds::Watchdog::Clock::now() +
                                              std::chrono::seconds(settings.loginTimeout) +
                                              tds::Watchdog::kGrace);
        proc = dbopen(login, config.server().c_str());
        cut = link->watchdog.disarm();
    }
    dbloginfree(login);
    if (cut) {
        // The server kept the login going past its time: whatever came of it is not used.
        if (proc) dbclose(proc);
        error = prefix + GbkText("：登录超时（服务器在 "_gbk + std::to_string(settings.loginTimeout) +
                                 " 秒内没有完成登录）"_gbk);
        return nullptr;
    }
    if (!proc) {
        error = prefix + "："_gbk_text + link->reason("登录失败"_gbk_text);
        if (link->serverError.empty() && link->firstError == SYBEFCON) error += encryptionHint(url, settings);
        return nullptr;
    }
    link->proc = proc;
    dbsetuserdata(proc, reinterpret_cast<BYTE*>(link.get()));
    // A long text comes cut one byte past the cell bound, which the reading then refuses.
    dbsetopt(proc, DBTEXTSIZE, std::to_string(tds::kMostCellBytes + 1).c_str(), 0);
    auto transaction = tds::makeTransaction(std::move(link));
    if (GbkText gaps = missingOnServer(*transaction); !gaps.empty()) {
        error = prefix + "："_gbk_text + gaps;
        return nullptr;
    }
    error = {};
    return transaction;
}

}  // namespace acp
