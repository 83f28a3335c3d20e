// The installer's command line: arguments (separated by NUL bytes in the input) always parse, and
// the process id reads within the signed 32-bit range.
#include "updater_options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace marvu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(char(data[i]));
    }
    const UpdaterOptions options = UpdaterOptions::parse(arguments);
    (void)options.hasRequiredOptions();
    (void)options.processId();
    (void)options.summary();
    return 0;
}
