#include "fuzz_input.h"

#include "utils/debug_line.h"

#include <cstdio>
#include <cstdlib>

namespace marvu::fuzz {
namespace {

// The readers write a debug line for each refused input; writing them out would slow the run down.
const ScopedDebugLineCapture quietDebugLines([](const QString &) {});

}  // namespace

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace marvu::fuzz
