#pragma once

namespace marvu::testing {

// Whether the test runs under wine rather than on Windows itself, for tests of what wine is known to lack.
bool RunningUnderWine();

}  // namespace marvu::testing
