/*
 * Creates private folders, removes folder trees, and copies, appends to or replaces files through
 * direct system calls. Removal walks the tree by folder descriptors and never follows a symbolic
 * link below the top, so it stays within the tree it was given. Folder functions report through an
 * error code or a bool, while the file functions throw std::system_error naming the operation and
 * path. New files are readable and writable by their owner alone.
 */
#include "platform/file_utilities.h"

#include "errno_error.h"
#include "unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

namespace marvu {
namespace {

constexpr mode_t privateFileMode = S_IRUSR | S_IWUSR;

// Collects the names before the caller deletes anything, so the listing is not read while its
// folder changes. A folder that cannot be listed gives an empty list.
std::vector<std::string> entryNames(int folderFd)
{
    std::vector<std::string> names;
    // fdopendir takes over its descriptor, so it gets a copy of ours.
    DIR *listing = ::fdopendir(::dup(folderFd));
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// Opens a subfolder without following a link. When permission is missing, it grants the owner full
// access and tries once more; an invalid descriptor tells the caller to leave the contents alone.
UniqueFd openFolderForRemoval(int parentFd, const char *name)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd folder(::openat(parentFd, name, flags));
    if (!folder.valid() && errno == EACCES) {
        ::fchmodat(parentFd, name, S_IRWXU, AT_SYMLINK_NOFOLLOW);
        folder = UniqueFd(::openat(parentFd, name, flags));
    }
    if (!folder.valid())
        return folder;
    // Entries can only be unlinked from a folder we may write to.
    struct stat status {};
    if (::fstat(folder.get(), &status) == 0 && (status.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder.get(), status.st_mode | S_IRWXU);
    return folder;
}

// Works depth first, since a folder can be removed only once it is empty. Single failures are
// passed over: whatever remains makes the final rmdir in RemoveTree fail, and that is where the
// caller learns of it.
void removeContents(int folderFd)
{
    for (const std::string &name : entryNames(folderFd)) {
        struct stat status {};
        // The link itself is examined, not its target, so a link to a folder takes the unlink
        // branch below and the target keeps its contents.
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            if (UniqueFd child = openFolderForRemoval(folderFd, name.c_str()); child.valid())
                removeContents(child.get());
            ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

// Makes a single write call, so that an appended line is not split over several. A partial write
// therefore counts as a failure, reported as EIO because errno is not set for it.
void writeAll(int fd, std::string_view bytes, const std::filesystem::path &file)
{
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0)
        throw lastSystemError("write", file);
    if (static_cast<std::size_t>(written) != bytes.size())
        throw std::system_error(EIO, std::generic_category(), "write " + file.string() + " (short write)");
}

void copyContents(int from, int to, const std::filesystem::path &destination)
{
    for (;;) {
        // Null offsets make the kernel use and advance both file positions. That is what lets the
        // fallback loop go on from the right place after some data has been copied. Each call
        // moves at most 1 GiB, and 0 means the end of the source.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These four errors mean that the call does not work for this pair of files or this
        // kernel, so the plain loop takes over; other errors are real failures.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            throw lastSystemError("copy into", destination);
        break;
    }
    // File systems without copy_file_range: a plain loop, starting where the kernel stopped.
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw lastSystemError("read source of", destination);
        }
        writeAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)), destination);
    }
}

}  // namespace

// An existing folder counts as success and keeps its mode, also when the path is a link to a
// folder. If something else has the name, the mkdir error is returned.
std::error_code CreatePrivateFolder(const std::filesystem::path &folder)
{
    if (::mkdir(folder.c_str(), S_IRWXU) == 0)
        return {};
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return {};
    return {error, std::generic_category()};
}

// Unlike CreatePrivateFolder, this also resets an existing folder to mode 0700. The mode is set
// through a descriptor opened without following links, so a link in place of the folder gives an
// error and its target is not changed.
std::error_code KeepFolderPrivate(const std::filesystem::path &folder)
{
    if (const std::error_code created = CreatePrivateFolder(folder))
        return created;
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::fchmod(fd.get(), S_IRWXU) != 0)
        return {errno, std::generic_category()};
    return {};
}

// True for "/" and for a folder where another file system is mounted. Links and ".." are resolved
// first, so the parent compared is the real one; a path that cannot be resolved gives false.
bool IsFileSystemRoot(const std::filesystem::path &folder)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    if (error)
        return false;
    if (resolved == resolved.root_path())
        return true;
    struct stat self {};
    struct stat parent {};
    if (::stat(resolved.c_str(), &self) != 0 || ::stat(resolved.parent_path().c_str(), &parent) != 0)
        return false;
    // A folder lies on its parent's device unless a file system is mounted on it.
    return self.st_dev != parent.st_dev;
}

// True when nothing is left at the path, including when nothing was there. A link is removed
// without touching its target, and a regular file is refused and kept.
bool RemoveTree(const std::filesystem::path &folder)
{
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (S_ISLNK(status.st_mode))
        return ::unlink(folder.c_str()) == 0;
    if (!S_ISDIR(status.st_mode))
        return false;
    if (UniqueFd top = openFolderForRemoval(AT_FDCWD, folder.c_str()); top.valid())
        removeContents(top.get());
    return ::rmdir(folder.c_str()) == 0;
}

// Copies the contents only, not the source's mode or times. The type is checked on the open
// descriptor, so the file checked is the file copied.
void CopyToNewFile(const std::filesystem::path &source, const std::filesystem::path &destination)
{
    // Non-blocking open so that a FIFO in place of the source cannot stall us before the type check.
    UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!from.valid())
        throw lastSystemError("open", source);
    struct stat status {};
    if (::fstat(from.get(), &status) != 0)
        throw lastSystemError("stat", source);
    if (!S_ISREG(status.st_mode))
        throw std::system_error(EINVAL, std::generic_category(), "copy " + source.string() + " (not a regular file)");
    ::fcntl(from.get(), F_SETFL, ::fcntl(from.get(), F_GETFL) & ~O_NONBLOCK);

    // O_EXCL makes an existing destination an error. It also means that the file unlinked after a
    // failed copy is one this call created.
    UniqueFd to(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFileMode));
    if (!to.valid())
        throw lastSystemError("create", destination);
    try {
        copyContents(from.get(), to.get(), destination);
    } catch (...) {
        ::unlink(destination.c_str());
        throw;
    }
}

void AppendToFile(const std::filesystem::path &file, std::string_view bytes)
{
    // O_APPEND moves to the current end of the file on each write, so writers sharing the file do
    // not overwrite each other's bytes.
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, privateFileMode));
    if (!fd.valid())
        throw lastSystemError("open for appending", file);
    writeAll(fd.get(), bytes, file);
}

// Rewrites the file in place: an existing one keeps its mode, and privateFileMode applies only
// when the file is created.
void ReplaceFileContents(const std::filesystem::path &file, std::string_view bytes)
{
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, privateFileMode));
    if (!fd.valid())
        throw lastSystemError("create", file);
    writeAll(fd.get(), bytes, file);
}

}  // namespace marvu
