/*
 * Reads, writes, moves and cleans up whole files through POSIX calls, turning errno values into
 * exceptions. A write goes to a temporary file beside the target, which is flushed and closed
 * before it is renamed over the target. The temporary name carries the writer's process id, which
 * RemoveDeadTemporaries parses to tell the leftovers of ended processes from files still being
 * written. One process-wide fault hook is asked ahead of reads, writes and renames, so that a test
 * can force an errno at that step.
 */
#include "Engine/Storage/Files.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/IOException.h"
#include "Engine/Storage/UnsuitableFileException.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pelto {

namespace {

Files::FaultHook& Hook() {
    static Files::FaultHook hook;
    return hook;
}

// An empty hook, the state before SetFaultHook or after passing nullptr, yields 0, which callers
// take as "go on with the real call".
int Fault(FileOp op, const std::filesystem::path& path) {
    const auto& hook = Hook();
    return hook ? hook(op, path) : 0;
}

// Closes a descriptor once, whatever path the function leaves by.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // The result of close(2): on some file systems the last write error only shows here.
    int Close() {
        int result = ::close(fd_);
        // Cleared even when close fails: the number may already belong to another file, so the
        // destructor must not close it again.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Returns 0 or the errno of the failed write. write(2) may take only part of the text, so the loop
// advances by what was accepted; an interrupted call is simply repeated. Empty text makes no call
// at all.
int WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// A bare name such as "save.json" has an empty parent path, which open(2) would reject; "." names
// the same folder.
std::filesystem::path Folder(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes the rename itself durable. The new text is already in place, so a failure here is only logged:
// reporting the write as failed would be wrong.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // EINVAL and EROFS mean that the file system does not support flushing here, which is not
    // worth a warning.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        Log::Warningf("cannot flush the folder {}: {}", folder.string(),
                      std::generic_category().message(errno));
    }
    ::close(fd);
}

} // namespace

void Files::SetFaultHook(FaultHook hook) {
    Hook() = std::move(hook);
}

std::string Files::ReadAllText(const std::filesystem::path& path, size_t maxBytes) {
    if (int error = Fault(FileOp::Read, path)) {
        throw IOException::FromErrno(error, "read", path);
    }
    // Non-blocking, so that a pipe put in a file's place cannot hang the game on open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        throw IOException::FromErrno(errno, "read", path);
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the type and size checked are those of the
    // very file read below, even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        throw IOException::FromErrno(errno, "read", path);
    }
    if (S_ISDIR(info.st_mode)) {
        throw UnsuitableFileException(
            fmt::format("cannot read {}: it is a folder, not a file", path.string()),
            IOException::HResultFromErrno(EISDIR), EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throw UnsuitableFileException(
            fmt::format("cannot read {}: it is not a regular file (a device, a pipe or a socket)",
                        path.string()),
            IOException::HResultFromErrno(EINVAL), EINVAL);
    }
    // Builds the exception and leaves the throw to the caller; both the reported size and the
    // running total of the read use it.
    auto tooLarge = [&](uint64_t size) {
        return UnsuitableFileException(fmt::format("cannot read {}: it holds {} bytes or more, far more than "
                                                   "the game ever writes (at most {})",
                                                   path.string(), size, maxBytes),
                                       IOException::HResultFromErrno(EFBIG), EFBIG);
    };
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        throw tooLarge(static_cast<uint64_t>(info.st_size));
    }
    std::string text;
    // Comes after the size check, so the reservation never exceeds maxBytes.
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IOException::FromErrno(errno, "read", path);
        }
        if (n == 0) {
            break;
        }
        // The file may grow while it is read.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            throw tooLarge(text.size() + static_cast<size_t>(n));
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    // A missing file is no error to std::filesystem::exists and returns false with ec clear; ec is
    // set when the question could not be answered.
    if (ec) {
        throw IOException::FromErrno(ec.value(), "look for", path);
    }
    return exists;
}

void Files::WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary;
    int fd = -1;
    // O_EXCL refuses a name that is already taken, such as a leftover from an earlier process with
    // the same id. EEXIST moves on to the next counter value; another error ends the loop at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path;
        // Appends to the file name, so "save.json" becomes something like "save.json.4821-7.tmp"
        // in the same folder, as rename(2) cannot cross file systems. TemporaryWriter parses this
        // pattern, so change both together.
        temporary += fmt::format(".{}-{}.tmp", ::getpid(), counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        throw IOException::FromErrno(errno, "write", path);
    }
    Descriptor file(fd);
    // Takes the error as a value because close and unlink may overwrite errno. After a failed
    // rename the descriptor is already closed, so get() is -1 and only the unlink remains.
    auto fail = [&](int error) {
        if (file.get() >= 0) {
            file.Close();
        }
        ::unlink(temporary.c_str());
        return IOException::FromErrno(error, "write", path);
    };

    int error = Fault(FileOp::Write, path);
    if (!error) {
        error = WriteAll(file.get(), text);
    }
    // The text must reach the disk before the rename; otherwise a power cut could leave the new
    // name on a file without its content. Each step runs only while error is 0, so the first
    // failure is the one reported.
    if (!error && ::fsync(file.get()) != 0) {
        error = errno;
    }
    // Closed ahead of the rename, so that a write error which shows up only here still leaves the
    // old file in place.
    if (!error && file.Close() != 0) {
        error = errno;
    }
    if (error) {
        throw fail(error);
    }

    error = Fault(FileOp::Rename, path);
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error) {
        throw fail(error);
    }
    SyncFolder(Folder(path));
}

void Files::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (Exists(to)) {
        throw IOException::FromErrno(EEXIST, "rename " + from.string() + " to", to);
    }
    // The hook gets the source path here, whereas WriteAllTextAtomic passes the final target, not
    // the temporary name.
    int error = Fault(FileOp::Rename, from);
    if (!error && ::rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
    }
    if (error) {
        throw IOException::FromErrno(error, "rename " + from.string() + " to", to);
    }
}

namespace {

// "<file>.<pid>-<n>.tmp", as WriteAllTextAtomic names them; the pid of its writer, else 0.
pid_t TemporaryWriter(const std::string& name) {
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) {
        return 0;
    }
    const std::string_view stem = std::string_view(name).substr(0, name.size() - suffix.size());
    const size_t dash = stem.rfind('-');
    // Searches backwards from the dash: "save.json.4821-7.tmp" has its dash before the 7 and the
    // dot before 4821, giving 4821. A plain "notes.tmp" has no dash and gives 0.
    const size_t dot = stem.rfind('.', dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot + 1 >= dash ||
        dash + 1 >= stem.size()) {
        return 0;
    }
    auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view pid = stem.substr(dot + 1, dash - dot - 1);
    // The digits test accepts empty text, which the position checks above have ruled out. At most
    // nine digits keeps stol in range and the value within a 32-bit pid_t.
    if (!digits(pid) || !digits(stem.substr(dash + 1)) || pid.size() > 9) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but belongs
// to someone else. Needs a positive pid, since kill(2) takes 0 and negative values as process
// groups.
bool Alive(pid_t pid) {
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

int Files::RemoveDeadTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        return 0; // a missing folder has nothing left in it; one that cannot be listed shows on first use
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        const std::filesystem::directory_entry& entry = *it;
        const pid_t writer = TemporaryWriter(entry.path().filename().string());
        // The order matters: foreign names give 0 and must drop out before Alive sees them. An
        // entry whose type cannot be read counts as not regular and is kept.
        if (writer <= 0 || Alive(writer) || !entry.is_regular_file(ec)) {
            continue;
        }
        if (::unlink(entry.path().c_str()) == 0) {
            ++removed;
        } else {
            Log::Warningf("cannot remove the leftover temporary file {}: {}", entry.path().string(),
                          std::generic_category().message(errno));
        }
    }
    if (removed > 0) {
        Log::Infof("removed {} temporary file(s) left by interrupted saves in {}", removed, folder.string());
    }
    return removed;
}

} // namespace pelto
