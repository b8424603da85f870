#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/db/tds.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

constexpr std::string_view kScheme = "tds://";

// An empty text fails too, so "host:" with no port after the colon is refused by the digit check.
bool allOf(std::string_view s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return !s.empty();
}

bool userChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == '\\';
}
// LoginConfig uses the host as a section name in brackets and as a value on a line, so a bracket,
// space or line break here could change the file's meaning.
bool hostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}
bool databaseChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

const GbkText& usage() {
    static const GbkText text = "（格式：tds://用户@主机:端口/数据库）"_gbk_text;
    return text;
}

// Whole seconds from the variable `name`, or the default when it is not set.
GbkText seconds(const char* name, int& out) {
    const char* raw = std::getenv(name);
    if (!raw || !*raw) return {};
    std::string_view v(raw);
    // The length is tested first, so atoi sees at most four digits and cannot overflow. "0030"
    // passes as 30; "0" and "3601" do not.
    if (v.size() > 4 || !allOf(v, digit) || std::atoi(raw) < 1 || std::atoi(raw) > 3600)
        return GbkText("环境变量 "_gbk + name + " 应为 1 到 3600 之间的秒数"_gbk);
    out = std::atoi(raw);
    return {};
}

// "" or why the file of trusted authorities at `path` cannot serve: the client library takes it
// as a value on a line of its configuration, where spaces in a row become one and those at the
// end go, and needs to read it.
GbkText caFileProblem(const std::string& path) {
    const GbkText prefix = "环境变量 ACP_DB_CA_FILE 指定的证书文件"_gbk_text;
    // A control character such as a line break would end the value and let the rest of the path be
    // read as another setting.
    const bool unsafe = std::any_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '#' || c == ';';
    });
    // front() and back() need a non-empty path; readTdsSettings calls this only with one.
    if (path.front() != '/' || unsafe || path.find("  ") != std::string::npos || path.back() == ' ')
        return prefix + "应为绝对路径，且不含控制字符、#、; 、连续的空格或末尾的空格"_gbk_text;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), R_OK) != 0)
        return prefix + "无法读取（"_gbk_text + gbk(Utf8(std::strerror(errno))) + "）"_gbk_text;
    // stat follows symbolic links, so a link to a regular file is accepted, while a directory is
    // not.
    if (!S_ISREG(st.st_mode)) return prefix + "不是普通文件"_gbk_text;
    return {};
}

}  // namespace

bool isTdsUrl(std::string_view url) {
    // substr stops at the end of a shorter text, so no length check is needed. The scheme must be
    // in lower case.
    return url.substr(0, kScheme.size()) == kScheme;
}

GbkText parseTdsUrl(std::string_view url, TdsUrl& out) {
    out = {};
    if (!isTdsUrl(url)) return "数据库地址应以 tds:// 开头"_gbk_text + usage();
    std::string_view rest = url.substr(kScheme.size());
    // The user part ends at the last '@' (a password may hold '@' or '/'); a ':' in it is a
    // password, refused before anything else so that no message can echo a part of it.
    const std::size_t at = rest.rfind('@');
    if (at == std::string_view::npos) return "数据库地址缺少用户名"_gbk_text + usage();
    std::string_view user = rest.substr(0, at);
    if (user.find(':') != std::string_view::npos)
        return "数据库地址中不能写密码：请用环境变量 ACP_DB_PASSWORD 提供密码"_gbk_text;
    if (user.empty()) return "数据库地址缺少用户名"_gbk_text + usage();
    if (!allOf(user, userChar)) return "数据库地址中的用户名含有不允许的字符"_gbk_text + usage();
    rest.remove_prefix(at + 1);
    if (rest.find_first_of("?#") != std::string_view::npos)
        return "数据库地址中不能有参数"_gbk_text + usage();
    const std::size_t end = rest.find('/');
    if (end == std::string_view::npos) return "数据库地址缺少数据库名"_gbk_text + usage();
    std::string_view server = rest.substr(0, end);
    std::string_view database = rest.substr(end + 1);
    // One closing slash is tolerated: "acp/" means "acp", while "acp//" keeps a slash and fails
    // the character check.
    if (!database.empty() && database.back() == '/') database.remove_suffix(1);
    if (database.empty()) return "数据库地址缺少数据库名"_gbk_text + usage();
    if (!allOf(database, databaseChar)) return "数据库地址中的数据库名含有不允许的字符"_gbk_text + usage();
    std::string_view host = server;
    // Without a colon the port keeps its default from TdsUrl. With two, as in "a:1:2", the host
    // becomes "a:1" and hostChar refuses it.
    if (const std::size_t colon = server.rfind(':'); colon != std::string_view::npos) {
        host = server.substr(0, colon);
        std::string_view port = server.substr(colon + 1);
        // Five digits at most keep atoi within int; the copy gives it the terminating null that a
        // string_view lacks.
        if (port.size() > 5 || !allOf(port, digit) || std::atoi(std::string(port).c_str()) < 1 ||
            std::atoi(std::string(port).c_str()) > 65535)
            return "数据库地址中的端口应为 1 到 65535 之间的数字"_gbk_text + usage();
        out.port = std::atoi(std::string(port).c_str());
    }
    if (host.empty()) return "数据库地址缺少主机名"_gbk_text + usage();
    if (!allOf(host, hostChar)) return "数据库地址中的主机名含有不允许的字符"_gbk_text + usage();
    out.user = user;
    out.host = host;
    out.database = database;
    return {};
}

GbkText readTdsSettings(TdsSettings& out) {
    out = {};
    if (GbkText e = seconds("ACP_DB_LOGIN_TIMEOUT", out.loginTimeout); !e.empty()) return e;
    if (GbkText e = seconds("ACP_DB_QUERY_TIMEOUT", out.queryTimeout); !e.empty()) return e;
    if (const char* encrypt = std::getenv("ACP_DB_ENCRYPT"); encrypt && *encrypt) {
        const std::string_view v(encrypt);
        if (v != "require" && v != "request")
            return "环境变量 ACP_DB_ENCRYPT 应为 require（默认，必须加密）或 request（服务器不支持时不加密）"_gbk_text;
        out.requireEncryption = v == "require";
    }
    if (const char* trust = std::getenv("ACP_DB_TRUST_SERVER_CERTIFICATE"); trust && *trust) {
        const std::string_view v(trust);
        if (v != "yes" && v != "no")
            return "环境变量 ACP_DB_TRUST_SERVER_CERTIFICATE 应为 no（默认，验证服务器的证书）或 yes（不验证，不安全）"_gbk_text;
        // The sense is reversed: trusting the certificate means not verifying it. This must be
        // settled before ACP_DB_CA_FILE is read, which is refused when nothing is verified.
        out.verifyServer = v == "no";
    }
    if (const char* ca = std::getenv("ACP_DB_CA_FILE"); ca && *ca) {
        if (!out.verifyServer)
            return "环境变量 ACP_DB_CA_FILE 与 ACP_DB_TRUST_SERVER_CERTIFICATE=yes 不能同时设置"_gbk_text;
        if (GbkText e = caFileProblem(ca); !e.empty()) return e;
        out.caFile = ca;
    }
    return {};
}

// Empty when both protections are on. With both waived the two sentences share one "警告：" and are
// joined by "；".
GbkText tdsSettingsWarning(const TdsSettings& settings) {
    GbkText text;
    if (!settings.verifyServer)
        text =
            "警告：不验证数据库服务器的证书（ACP_DB_TRUST_SERVER_CERTIFICATE=yes），冒充服务器的机器可以读到登录密码和数据"_gbk_text;
    if (!settings.requireEncryption)
        text += GbkText(text.empty() ? "警告："_gbk : "；"_gbk) +
                "服务器不支持加密时登录不加密（ACP_DB_ENCRYPT=request），密码和数据可能以明文传输"_gbk_text;
    return text;
}

std::unique_ptr<Transaction> openTds(std::string_view url, GbkText& error) {
    TdsUrl parsed;
    TdsSettings settings;
    // The settings are read only after the address has parsed, so `error` holds the first failure
    // and is not overwritten by a later one.
    if ((error = parseTdsUrl(url, parsed)).empty() && (error = readTdsSettings(settings)).empty())
        return openTds(parsed, settings, error);
    return nullptr;
}

}  // namespace acp
