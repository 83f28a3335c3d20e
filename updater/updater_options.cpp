/*
 * Picks four named values out of the argument list and answers questions about them: whether the
 * required ones are present, the pid as a number, and a line for the log. Parsing validates
 * nothing, and afterwards a missing option and an empty value look the same.
 */
#include "updater_options.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace marvu {
namespace {

std::string valueAfter(const std::vector<std::string> &arguments, std::string_view name)
{
    // Adding to i instead of subtracting from size() matters for an empty list, where size() - 1
    // would wrap round to a huge number.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == name)
            return arguments[i + 1];
    }
    return {};
}

}  // namespace

UpdaterOptions UpdaterOptions::parse(const std::vector<std::string> &arguments)
{
    UpdaterOptions options;
    options.pid = valueAfter(arguments, "--pid");
    options.zip = valueAfter(arguments, "--zip");
    options.targetDir = valueAfter(arguments, "--target-dir");
    options.sha256 = valueAfter(arguments, "--sha256");
    return options;
}

bool UpdaterOptions::hasRequiredOptions() const
{
    // pid is not required: without it processId() gives 0, for which WaitForParent returns at
    // once.
    return !zip.empty() && !targetDir.empty() && !sha256.empty();
}

std::int32_t UpdaterOptions::processId() const
{
    const long long value = std::strtoll(pid.c_str(), nullptr, 10);
    // Clamping comes before the cast so that a large number cannot turn into another id:
    // 4294967296 becomes 2147483647, where a bare cast would give 0.
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

std::string UpdaterOptions::summary() const
{
    return "--pid=" + pid + " --zip=" + zip + " --target-dir=" + targetDir + " --sha256=" + sha256;
}

}  // namespace marvu
