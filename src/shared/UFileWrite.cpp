#include "UFileWrite.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// Folder part ("." when there is none, "/" for the root) and the name after the last "/".
std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}
std::string NameOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Follows a chain of symbolic links to the file it ends in (which need not exist yet).
std::error_code FollowLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::error_code() : LastError();
        if (!S_ISLNK(st.st_mode)) return {};
        std::string link(st.st_size > 0 ? size_t(st.st_size) + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return LastError();
        if (size_t(n) >= link.size()) return std::make_error_code(std::errc::filename_too_long);
        link.resize(size_t(n));
        if (link.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

uint64_t RandomName() {
    thread_local std::mt19937_64 random([] {
        std::random_device device;
        return (uint64_t(device()) << 32) ^ device() ^ uint64_t(::getpid()) ^
               uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }());
    return random();
}

// Creates a new, uniquely named file beside the target; the usual permissions (0666 less the umask).
int CreateTemporary(const std::string& target, std::string& temp, std::error_code& ec) {
    // A long target name is shortened so the temporary's name stays within the file system's limit.
    const std::string stem = "." + NameOf(target).substr(0, 200);
    const std::string folder = FolderOf(target) + "/";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(RandomName()));
        temp = folder + stem + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    ec = LastError();
    temp.clear();
    return -1;
}

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        bytes.remove_prefix(size_t(n));
    }
    while (::fsync(fd) != 0)
        if (errno != EINTR) return LastError();
    return {};
}

// After a rename the folder's entry is what must reach the disk.
void SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

TPendingFile::TPendingFile(TPendingFile&& other) noexcept
    : FTarget(std::exchange(other.FTarget, {})), FTemp(std::exchange(other.FTemp, {})) {}

TPendingFile& TPendingFile::operator=(TPendingFile&& other) noexcept {
    if (this != &other) {
        Discard();
        FTarget = std::exchange(other.FTarget, {});
        FTemp = std::exchange(other.FTemp, {});
    }
    return *this;
}

TPendingFile::~TPendingFile() { Discard(); }

std::error_code TPendingFile::Write(const std::string& target, std::string_view bytes, TLinkRule links) {
    Discard();
    FTarget.clear();
    if (target.empty() || target.back() == '/') return std::make_error_code(std::errc::is_a_directory);
    std::string resolved = target;
    if (links == TLinkRule::ReplaceTarget)
        if (std::error_code ec = FollowLinks(resolved)) return ec;

    // A folder standing there cannot be replaced; say so before writing anything.
    struct stat old {};
    const bool existed = ::lstat(resolved.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) return std::make_error_code(std::errc::is_a_directory);

    std::error_code ec;
    std::string temp;
    const int fd = CreateTemporary(resolved, temp, ec);
    if (fd < 0) return ec;
    // The new file keeps the old one's permissions; a link that is replaced has none worth keeping.
    if (existed && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        ec = LastError();
    if (!ec) ec = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !ec) ec = LastError();
    if (ec) {
        ::unlink(temp.c_str());
        return ec;
    }
    FTarget = std::move(resolved);
    FTemp = std::move(temp);
    return {};
}

std::error_code TPendingFile::Replace() {
    if (FTemp.empty()) return std::make_error_code(std::errc::invalid_argument);
    if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
        const std::error_code ec = LastError();
        Discard();
        return ec;
    }
    FTemp.clear();
    SyncFolder(FTarget);
    return {};
}

void TPendingFile::Discard() {
    if (FTemp.empty()) return;
    ::unlink(FTemp.c_str());
    FTemp.clear();
}

std::error_code WriteFileReplacing(const std::string& target, std::string_view bytes, TLinkRule links) {
    TPendingFile file;
    if (std::error_code ec = file.Write(target, bytes, links)) return ec;
    return file.Replace();
}
