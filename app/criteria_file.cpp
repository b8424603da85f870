#include "app/criteria_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "app/unfollowed_open.h"
#include "host/runtime/text.h"
#include "host/services/grid_export.h"

namespace acp {

namespace {

// A state file holds dialog -> control -> text: a few kilobytes. The bounds leave room to spare
// and keep a planted file from costing memory or a rewrite many times its size.
constexpr off_t kMaxBytes = 1 << 20;
constexpr int kMaxDepth = 8;

// The file's bytes, read through a descriptor that refuses a link, a folder and any other kind of
// file; "" in `why` when read.
std::string readStateFile(const std::string& path, bool& missing, std::string& why) {
    int errorNumber = 0;
    const int fd = openUnfollowed(path, O_RDONLY, errorNumber, why);
    missing = fd < 0 && errorNumber == ENOENT;
    if (fd < 0) return {};
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = "it cannot be examined";
    } else if (S_ISDIR(st.st_mode)) {
        why = "it is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
    } else {
        // Read up to the bound: a file that grows meanwhile is cut off there, and refused.
        char buffer[8192];
        ssize_t n = 0;
        while (bytes.size() <= static_cast<std::size_t>(kMaxBytes) &&
               (n = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        if (n < 0) why = "a read failed";
        if (bytes.size() > static_cast<std::size_t>(kMaxBytes))
            why = "it is larger than " + std::to_string(kMaxBytes / 1024) + " KB";
    }
    ::close(fd);
    return bytes;
}

// Why `path` cannot take a state file written beside it and renamed over it: anything standing at
// the name that is not a regular file.
std::string notWritable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    return "it is not a regular file";
}

}  // namespace

Utf8 CriteriaFile::load(const std::string& path) {
    path_.clear();  // a file refused is never written
    bool missing = false;
    std::string why;
    const std::string bytes = readStateFile(path, missing, why);
    if (missing) {
        path_ = path;
        return {};
    }
    if (!why.empty()) return Utf8("cannot read the state file " + path + ": " + why);
    bool tooDeep = false;
    nlohmann::json read = nlohmann::json::parse(
        bytes,
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            tooDeep = tooDeep || depth > kMaxDepth;
            return !tooDeep;  // nothing more is kept once too deep
        },
        false);
    if (tooDeep)
        return Utf8("cannot read the state file " + path + ": it is nested deeper than " +
                    std::to_string(kMaxDepth) + " levels");
    if (read.is_discarded() || !read.is_object())
        return Utf8("the state file " + path + " is not a JSON object");
    state_ = std::move(read);
    path_ = path;
    return {};
}

Criteria CriteriaFile::recall(const std::string& dialog) const {
    Criteria criteria;
    auto it = state_.find(dialog);
    if (it == state_.end() || !it->is_object()) return criteria;
    // Values that are not strings are skipped, not refused.
    for (const auto& [name, value] : it->items())
        if (value.is_string()) criteria[name] = gbk(value.get<std::string>());
    return criteria;
}

void CriteriaFile::keep(const std::string& dialog, const Criteria& criteria) {
    nlohmann::json kept = nlohmann::json::object();
    for (const auto& [name, value] : criteria) kept[name] = utf8(value);
    state_[dialog] = std::move(kept);
    if (path_.empty()) return;
    // The console's text, for the administrator.
    if (const std::string why = notWritable(path_); !why.empty()) {
        error_ = Utf8("cannot write the state file " + path_ + ": " + why);
        return;
    }
    const FileOutcome outcome = writeWhole(path_, [&](const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << state_.dump(2) << '\n';
        out.close();
        return out ? FileOutcome{} : refusedBySystem();
    });
    error_ = outcome.written() ? Utf8() : Utf8("cannot write the state file " + path_);
    if (!outcome.detail.empty()) error_ += Utf8(": ") + outcome.detail;
}

}  // namespace acp
