#include "Engine/Storage/Files.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/IOException.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace pelto {

namespace {

Files::FaultHook& Hook() {
    static Files::FaultHook hook;
    return hook;
}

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
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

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

std::string Files::ReadAllText(const std::filesystem::path& path) {
    if (int error = Fault(FileOp::Read, path)) {
        throw IOException::FromErrno(error, "read", path);
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw IOException::FromErrno(errno, "read", path);
    }
    std::string text;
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
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    if (ec) {
        throw IOException::FromErrno(ec.value(), "look for", path);
    }
    return exists;
}

void Files::WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path;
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
    if (!error && ::fsync(file.get()) != 0) {
        error = errno;
    }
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
    int error = Fault(FileOp::Rename, from);
    if (!error && ::rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
    }
    if (error) {
        throw IOException::FromErrno(error, "rename " + from.string() + " to", to);
    }
}

} // namespace pelto
