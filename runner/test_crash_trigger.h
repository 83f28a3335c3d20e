#pragma once

namespace marvu {

// Test builds only: when MARVU_TEST_CRASH is "segv" or "abort", the host dies of that fault once its
// event loop runs, so that tests can check the crash report; "worker-stack-overflow" overflows the
// stack of a worker thread.
void scheduleTestCrashIfRequested();

}  // namespace marvu
