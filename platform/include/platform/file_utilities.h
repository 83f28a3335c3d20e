#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace marvu {

// File operations whose exact behaviour matters to the installer and the host. Unless stated
// otherwise they throw std::system_error whose message names the operation and the path.

// Creates one folder that only its owner may enter. An existing folder counts as success.
std::error_code CreatePrivateFolder(const std::filesystem::path &folder);

// Creates one folder that only its owner may enter, or narrows an existing one to that (a folder an
// older version made open to others). A link in its place is left alone and is an error.
std::error_code KeepFolderPrivate(const std::filesystem::path &folder);

// True for "/" and for the top folder of any mounted file system: places no installation may own.
bool IsFileSystemRoot(const std::filesystem::path &folder);

// Deletes a folder with everything below it. Links are never followed: a link, also one given as
// `folder`, is removed as a link and its target stays untouched. Entries without write permission are
// removed as well. Returns true when the folder is gone, also when it never existed; a path that names a
// file is left alone and gives false.
bool RemoveTree(const std::filesystem::path &folder);

// Copies a regular file into a file that must not exist yet (owner read and write only). The
// destination is never opened through a link, so a link planted there cannot redirect the copy.
void CopyToNewFile(const std::filesystem::path &source, const std::filesystem::path &destination);

// Appends the bytes with a single write, creating the file when missing. Writers that each append whole
// records this way never mix within a record.
void AppendToFile(const std::filesystem::path &file, std::string_view bytes);

// Replaces the file's contents with the bytes in a single write, creating it when missing; never
// through a link.
void ReplaceFileContents(const std::filesystem::path &file, std::string_view bytes);

}  // namespace marvu
