#include "app/database.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/db/sqlite.h"
#include "host/db/tds.h"
#include "host/runtime/db_message.h"
#include "host/runtime/text.h"

namespace fs = std::filesystem;

namespace acp {

std::string defaultDemoPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative XDG_DATA_HOME is ignored, and HOME is tried as if it were unset.
    if (data && *data && fs::path(data).is_absolute()) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return (base / "acp" / "demo.sqlite").string();
}

namespace {

Utf8 demoFailure(const std::string& path, const char* why, int error = 0) {
    return utf8(explained(gbk(Utf8("无法写入演示数据库 " + path + "：") + Utf8(why)), "系统信息："_gbk_text,
                          error ? gbk(Utf8(std::strerror(error))) : GbkText()));
}

// Why the demo database cannot be put at `path` ("" when it can): only an absent name, or a regular
// file that the user said to replace, takes it. A folder, a device, a pipe or a link is never replaced.
Utf8 refusedTarget(const std::string& path, bool replace) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return demoFailure(path, "无法查看这个位置。", errno);
    }
    if (S_ISDIR(st.st_mode)) return demoFailure(path, "这是一个文件夹。请给出文件夹中的一个文件名。", EISDIR);
    if (S_ISLNK(st.st_mode))
        return demoFailure(path, "这是一个符号链接，不会被替换。请给出一个普通文件的名字。");
    if (!S_ISREG(st.st_mode))
        return demoFailure(path, "这不是普通文件（而是设备、管道或套接字），不会被替换。请换一个文件名。");
    if (!replace)
        return demoFailure(path, "文件已经存在。若要用新的演示数据库替换它，请加 --force。", EEXIST);
    return {};
}

}  // namespace

Utf8 createDemoDatabase(const std::string& path, int scale, const std::function<void(int percent)>& progress,
                        bool faults, bool replace) {
    if (scale < 1) return Utf8("演示数据库的规模必须至少为 1");
    if (path.empty()) return Utf8("演示数据库的文件名是空的");
    if (Utf8 refused = refusedTarget(path, replace); !refused.empty()) return refused;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return demoFailure(path, "无法建立它所在的文件夹。", ec.value());
    }
    // A name of this process's own, so two runs creating the same database do not collide.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    GbkText error;
    if (!writeDemoDatabase(temp, scale, error, progress, faults)) {
        fs::remove(temp, ec);
        return utf8(error);
    }
    // Checked again where it counts: what stands at the name now is replaced only if it may be, and
    // without --force nothing is replaced, not even a file made meanwhile.
    Utf8 refused = refusedTarget(path, replace);
    int moved = -1;
    if (refused.empty()) {
        moved = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), replace ? 0 : RENAME_NOREPLACE);
        if (moved != 0) refused = demoFailure(path, "无法把写好的文件放到这个位置。", errno);
    }
    if (moved != 0) fs::remove(temp, ec);
    return refused;
}

Utf8 resolveDatabase(const std::string& url, std::string& path,
                     const std::function<void(int percent)>& progress) {
    if (url.empty()) {
        path = defaultDemoPath();
        if (path.empty())
            return Utf8("no data folder for the demo database: set HOME or XDG_DATA_HOME, or use --db");
        // A demo database an older acp wrote may lack what this one reads: it is ours, made again.
        if (isCurrentDemoDatabase(path)) return {};
        std::error_code ec;
        const bool stale = fs::is_regular_file(fs::symlink_status(path, ec));
        Utf8 e = createDemoDatabase(path, 1, progress, false, stale);
        // Another run may have made it meanwhile; that one serves.
        if (!e.empty() && isCurrentDemoDatabase(path)) return {};
        return e;
    }
    if (isTdsUrl(url)) {
        // A server: the URL is checked here (a password in it is refused), the host connects.
        TdsUrl server;
        if (GbkText e = parseTdsUrl(url, server); !e.empty()) return utf8(e);
        path = url;
        return {};
    }
    if (url.starts_with("sqlite://")) {
        // The URL form with a user part may carry a password: refused, and not repeated.
        return Utf8("unsupported database URL: use PATH or sqlite:PATH");
    }
    if (url.starts_with("sqlite:")) {
        path = url.substr(7);
    } else if (url.find("://") != std::string::npos) {
        return Utf8("unsupported database URL: use PATH or sqlite:PATH");
    } else {
        path = url;
    }
    if (path.empty()) return Utf8("the database path is empty");
    return {};
}

}  // namespace acp
