/*
 * Creates, deletes, copies and writes files and folders through Win32, taking care that a link
 * standing at the named place is removed or refused instead of followed. Deletion works depth
 * first and ignores the results of single steps; RemoveTree looks at the path once more at the end
 * to learn whether it worked. The writing functions share writeAll and throw on failure, while the
 * folder functions return a code or a bool.
 */
#include "platform/file_utilities.h"

#include "platform/utf8_path.h"
#include "windows/unique_handle.h"
#include "windows/win32_error.h"

#include <sddl.h>
#include <windows.h>

#include <cwctype>
#include <vector>

namespace marvu {
namespace {

// Full access for the system, the administrators and the folder's owner; nothing inherited from above.
constexpr const wchar_t *privateFolderAccess = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;OW)";

// Windows has one code for a missing last component and another for a missing folder on the way to
// it; both mean that nothing is there.
bool isMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Removes one entry that is not a folder to descend into: a file, or a link of either kind, which goes
// as a link. Read-only entries lose that attribute first.
void removeEntry(const std::filesystem::path &entry, DWORD attributes)
{
    // Windows refuses to delete a file that still has this attribute.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(entry.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // Junctions and folder links carry the directory bit too. RemoveDirectoryW then takes away the
    // link itself, and DeleteFileW would fail on it.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        ::RemoveDirectoryW(entry.c_str());
    else
        ::DeleteFileW(entry.c_str());
}

// Empties the folder, since RemoveDirectoryW accepts only an empty one. If the search cannot start
// or an entry stays behind, the folder stays as well, and RemoveTree reports that.
void removeContents(const std::filesystem::path &folder)
{
    WIN32_FIND_DATAW found{};
    const std::filesystem::path pattern = folder / L"*";
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        // These two name the folder itself and its parent; following them would recurse without
        // end or climb out of the tree.
        if (name == L"." || name == L"..")
            continue;
        const std::filesystem::path entry = folder / name;
        const DWORD attributes = found.dwFileAttributes;
        // A junction or a folder link is a reparse point: never entered, so its target stays untouched.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            removeContents(entry);
        removeEntry(entry, attributes);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// A write that takes fewer bytes than given is an error here and is not continued.
void writeAll(HANDLE file, std::string_view bytes, const std::filesystem::path &path)
{
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        throw lastWin32Error("write", path);
    if (written != bytes.size())
        throw std::system_error(ERROR_WRITE_FAULT, std::system_category(), "write " + Utf8FromPath(path) + " (short write)");
}

// Used for comparing paths only, as Windows file names normally ignore case.
std::wstring lowered(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// A link left in place of a file goes first, so that writing never follows it.
void removeLinkAt(const std::filesystem::path &file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    // The invalid value has all bits set, so without the first test a missing file would pass for
    // a link. The attributes are those of the link, not of its target.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        removeEntry(file, attributes);
}

}  // namespace

std::error_code CreatePrivateFolder(const std::filesystem::path &folder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(privateFolderAccess, SDDL_REVISION_1, &descriptor,
                                                                nullptr))
        return {static_cast<int>(::GetLastError()), std::system_category()};
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    const bool created = ::CreateDirectoryW(folder.c_str(), &security);
    // Read before LocalFree and the attribute query, either of which may overwrite it.
    const DWORD error = ::GetLastError();
    ::LocalFree(descriptor);
    if (created)
        return {};
    // A plain file of the same name also gives ERROR_ALREADY_EXISTS, so success needs a look at
    // what is there. Any other case returns the error from the creation.
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return {static_cast<int>(error), std::system_category()};
}

// A folder's access list is set when it is made; an existing one keeps its own.
std::error_code KeepFolderPrivate(const std::filesystem::path &folder)
{
    return CreatePrivateFolder(folder);
}

// True for the root of a drive or share and also for a folder on which another volume is mounted.
// When the path cannot be resolved the answer is false.
bool IsFileSystemRoot(const std::filesystem::path &folder)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error)
        return false;
    if (!absolute.has_relative_path())
        return true;  // "C:\", "\\server\share\"
    std::vector<wchar_t> volume(MAX_PATH + 1);
    if (!::GetVolumePathNameW(absolute.c_str(), volume.data(), static_cast<DWORD>(volume.size())))
        return false;
    std::wstring asFolder = absolute.wstring();
    // GetVolumePathNameW returns its result with a trailing backslash, so the folder needs one
    // too: C:\Mount would otherwise never equal C:\Mount\.
    if (asFolder.back() != L'\\' && asFolder.back() != L'/')
        asFolder += L'\\';
    return lowered(volume.data()) == lowered(asFolder);
}

// True means that nothing is at the path afterwards, which includes a path that was missing from
// the start. A plain file is left in place and gives false.
bool RemoveTree(const std::filesystem::path &folder)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return isMissing(::GetLastError());
    // A link given as the folder is removed itself, and its target keeps its contents.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        removeEntry(folder, attributes);
    } else {
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        removeContents(folder);
        removeEntry(folder, attributes);
    }
    // A lookup that fails for another reason, such as denied access, does not prove the folder
    // gone, so it counts as failure.
    return ::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES && isMissing(::GetLastError());
}

void CopyToNewFile(const std::filesystem::path &source, const std::filesystem::path &destination)
{
    const UniqueHandle from(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!from.valid())
        throw lastWin32Error("open", source);
    // Devices and pipes can be opened by name as well; reading one might block or never end.
    if (::GetFileType(from.get()) != FILE_TYPE_DISK)
        throw std::system_error(ERROR_INVALID_PARAMETER, std::system_category(),
                                "copy " + Utf8FromPath(source) + " (not a regular file)");

    // CREATE_NEW refuses any existing entry, a link included, so nothing planted there is written through.
    UniqueHandle to(::CreateFileW(destination.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!to.valid())
        throw lastWin32Error("create", destination);
    try {
        std::vector<char> buffer(65536);
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(from.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
                throw lastWin32Error("read source of", destination);
            // A successful read of zero bytes is the end of the file.
            if (got == 0)
                break;
            writeAll(to.get(), std::string_view(buffer.data(), got), destination);
        }
    } catch (...) {
        // The handle was opened without sharing, so the deletion would fail while it is open.
        // Deleting leaves no partial copy behind, and the first error is then passed on.
        to.reset();
        ::DeleteFileW(destination.c_str());
        throw;
    }
}

void AppendToFile(const std::filesystem::path &file, std::string_view bytes)
{
    removeLinkAt(file);
    // Append access makes every write land at the end; others may read meanwhile.
    const UniqueHandle handle(::CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid())
        throw lastWin32Error("open for appending", file);
    writeAll(handle.get(), bytes, file);
}

// The file is emptied on opening and then filled in place; it is created if missing.
void ReplaceFileContents(const std::filesystem::path &file, std::string_view bytes)
{
    removeLinkAt(file);
    const UniqueHandle handle(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid())
        throw lastWin32Error("create", file);
    writeAll(handle.get(), bytes, file);
}

}  // namespace marvu
