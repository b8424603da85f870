#include "host/services/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace acp {

namespace {

// A temporary file open for writing, in a folder given by its descriptor. Unnamed where the file
// system allows it (O_TMPFILE), else under a fresh private name; either way the writer reaches it
// through its descriptor (/proc/self/fd/N), so nothing done to a name in the folder meanwhile (a
// link, a FIFO or another file put in its place) changes where the bytes go.
class TempFile {
  public:
    explicit TempFile(int folder) : folder_(folder) {
        fd_ = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != ENOENT && errno != ENOTDIR && errno != EACCES && errno != EROFS)
            for (int tries = 0; fd_ < 0 && tries < 100; ++tries) {
                name_ = freshName();
                fd_ = ::openat(folder, name_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                               0666);
                if (fd_ < 0 && errno != EEXIST) break;
            }
        if (fd_ < 0) name_.clear();
    }
    ~TempFile() {
        if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
        if (fd_ >= 0) ::close(fd_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Where a writer that opens a file by path writes into this one.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

    // Gives the file the name `target` in the folder, replacing what stands there; false with errno.
    bool moveTo(const std::string& target) {
        if (name_.empty()) {
            // Linked under the target's name at once when it is free, else under a private name first.
            if (::linkat(AT_FDCWD, path().c_str(), folder_, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            if (errno != EEXIST) return false;
            for (int tries = 0; name_.empty() && tries < 100; ++tries) {
                std::string name = freshName();
                if (::linkat(AT_FDCWD, path().c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                    name_ = std::move(name);
                else if (errno != EEXIST)
                    return false;
            }
            if (name_.empty()) return false;
        }
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return false;
        name_.clear();
        return true;
    }

  private:
    static std::string freshName() {
        static std::mt19937_64 random{std::random_device{}()};
        char name[32];
        std::snprintf(name, sizeof name, ".acp-%016llx", static_cast<unsigned long long>(random()));
        return name;
    }

    int folder_;
    int fd_ = -1;
    std::string name_;  // the private name, while the file has one
};

// An open folder, closed when it goes.
struct Folder {
    int fd;
    explicit Folder(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// The file made in the target's folder and given the target's name once written.
FileOutcome writeBeside(const std::string& path, const FileWriter& write) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const Folder folder(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    if (folder.fd < 0) return refusedBySystem();
    TempFile temp(folder.fd);
    if (!temp.open()) return refusedBySystem();
    FileOutcome outcome = write(temp.path());
    if (outcome.written() && !temp.moveTo(target.filename().string())) outcome = refusedBySystem();
    return outcome;
}

// Copies the whole file behind `from` to the open `to`; false with errno set when a read or a write
// fails.
bool copyInto(int from, int to) {
    char buffer[1 << 16];
    off_t at = 0;
    ssize_t got = 0;
    bool ok = true;
    while (ok && (got = ::pread(from, buffer, sizeof buffer, at)) != 0) {
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        at += got;
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put >= 0) done += put;
            ok = put >= 0 || errno == EINTR;
        }
    }
    return ok;
}

// A device is written in place: renaming a file over it would replace its node (the user may run
// as root), and its folder is no place for a temporary file.
FileOutcome writeToDevice(const std::string& path, const FileWriter& write) {
    std::error_code ec;
    const Folder folder(std::filesystem::temp_directory_path(ec).string());
    if (folder.fd < 0) return refusedBySystem();
    TempFile temp(folder.fd);
    if (!temp.open()) return refusedBySystem();
    FileOutcome outcome = write(temp.path());
    if (outcome.written()) {
        const int reading = ::open(temp.path().c_str(), O_RDONLY | O_CLOEXEC);
        const int fd = reading < 0 ? -1 : ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 || !copyInto(reading, fd)) outcome = refusedBySystem();
        if (fd >= 0 && ::close(fd) != 0 && outcome.written()) outcome = refusedBySystem();
        if (reading >= 0) ::close(reading);
    }
    return outcome;
}

}  // namespace

FileOutcome writeWhole(const std::string& path, const FileWriter& write) {
    struct stat there {};
    const bool device = lstat(path.c_str(), &there) == 0 && S_ISCHR(there.st_mode);
    FileOutcome outcome = device ? writeToDevice(path, write) : writeBeside(path, write);
    outcome.path = path;
    return outcome;
}

}  // namespace acp
