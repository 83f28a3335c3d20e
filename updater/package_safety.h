#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marvu {

// The first name of an archive listing (one name per line) that would leave the staging folder: an
// absolute path or one with a ".." component. bsdtar would refuse the second and strip the first, but
// a package holding either is not one we built.
std::optional<std::string> FindUnsafeArchiveEntry(std::string_view listing);

// The first entry below `folder` that must not reach the install folder: anything but a folder or a
// regular file with a single name (so links, hard links, devices, FIFOs and sockets), as a path
// relative to `folder`. A tree that cannot be walked whole yields `folder` itself.
std::optional<std::string> FindNonPlainEntry(const std::filesystem::path &folder);

// Gives every entry below `folder` one of two modes: 0755 for folders and for files that anyone may run,
// 0644 for every other file; no set-id or sticky bits, nothing writable beyond the owner. Links are not
// followed. Returns the first entry whose mode could not be set, relative to `folder`.
std::optional<std::string> LimitModes(const std::filesystem::path &folder);

}  // namespace marvu
