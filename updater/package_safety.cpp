/*
 * Looks for entries a package must not hold, in two forms: the archive's names as text and the
 * extracted tree on disk. Each search stops at the first offending entry and returns its name; an
 * empty optional means that none was found. The tree walks collect errors in an error code, and a
 * walk that breaks off counts as a finding, so a partly seen tree is not taken for a good one.
 */
#include "package_safety.h"

#include "platform/utf8_path.h"

namespace marvu {
namespace {

// Whole components are compared, so "a/../b" is caught at its second part while "a..b/c" passes.
bool leavesFolder(std::string_view name)
{
    if (name.starts_with('/'))
        return true;
    while (!name.empty()) {
        const std::size_t separator = name.find('/');
        if (name.substr(0, separator) == "..")
            return true;
        if (separator == std::string_view::npos)
            break;
        name.remove_prefix(separator + 1);
    }
    return false;
}

}  // namespace

std::optional<std::string> FindUnsafeArchiveEntry(std::string_view listing)
{
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        std::string_view name = listing.substr(0, end);
        // Tools on Windows may end their lines with CR LF.
        if (name.ends_with('\r'))
            name.remove_suffix(1);
        if (leavesFolder(name))
            return std::string(name);
        if (end == std::string_view::npos)
            break;
        listing.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> FindNonPlainEntry(const std::filesystem::path &folder)
{
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        const std::filesystem::file_status status = entry->symlink_status(error);
        if (error)
            break;
        if (std::filesystem::is_directory(status))
            continue;
        // A link count above 1 means the same file has another name, perhaps outside this folder.
        // If the count cannot be read, the entry is reported as well.
        if (std::filesystem::is_regular_file(status) && entry->hard_link_count(error) == 1 && !error)
            continue;
        return Utf8FromPath(entry->path().lexically_relative(folder));
    }
    // A failed increment also leaves the iterator at its end, so reaching the end does not by
    // itself prove that the whole tree was seen.
    if (error)
        return Utf8FromPath(folder);
    return std::nullopt;
}

std::optional<std::string> LimitModes(const std::filesystem::path &folder)
{
    namespace fs = std::filesystem;
    constexpr fs::perms program = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                | fs::perms::others_read | fs::perms::others_exec;
    constexpr fs::perms data = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                             | fs::perms::others_read;
    constexpr fs::perms anyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        const fs::file_status status = entry->symlink_status(error);
        if (error || fs::is_symlink(status))
            return Utf8FromPath(entry->path().lexically_relative(folder));
        // One exec bit of any class is enough: 0700 and 4711 both become 0755, while 0666 becomes
        // 0644.
        const bool runnable = fs::is_directory(status) || (status.permissions() & anyExec) != fs::perms::none;
        // A folder gets its mode before increment descends into it, so one that was unpacked
        // without owner access can still be walked.
        fs::permissions(entry->path(), runnable ? program : data, fs::perm_options::replace | fs::perm_options::nofollow,
                        error);
        if (error)
            return Utf8FromPath(entry->path().lexically_relative(folder));
    }
    if (error)
        return Utf8FromPath(folder);
    return std::nullopt;
}

}  // namespace marvu
