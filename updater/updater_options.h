#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marvu {

// The installer's command line: "--pid", "--zip", "--target-dir" and "--sha256", each followed by its
// value as the next argument. Texts are kept exactly as given; absent options are empty.
struct UpdaterOptions {
    std::string pid;
    std::string zip;
    std::string targetDir;
    std::string sha256;

    // `arguments` are those after the program name. A name counts only where it equals an argument
    // exactly and is not the last one; the first occurrence wins; "--name=value" is not recognised.
    static UpdaterOptions parse(const std::vector<std::string> &arguments);

    bool hasRequiredOptions() const;

    // pid as a decimal number the way C's strtol reads it (white space and a sign first, digits up to
    // the first other character, 0 without digits), held to the signed 32-bit range.
    std::int32_t processId() const;

    // "--pid=<pid> --zip=<zip> --target-dir=<dir> --sha256=<digest>", for the log.
    std::string summary() const;
};

}  // namespace marvu
