#pragma once

#include <QString>

#include <cstddef>

namespace marvu {

// Writes a crash report into a folder when the process dies of a fault, then lets the process die of
// it. The report is named crash-YYYYMMDD-HHMMSS.dmp after the local time of the crash; a second crash
// within the same second replaces it. On Linux the report is text: the signal, the fault address and
// a backtrace. Install once, first thing in main.
class CrashHandler {
public:
    // Creates the folder if needed; a folder that cannot be made only means no report is written.
    static void install(const QString &crashFolder);

    // A signal stack for the calling thread while the object lives, so that a stack overflow on that
    // thread still leaves a report: threads do not inherit one. Every thread the program starts makes
    // one first thing, on its own stack.
    class ThreadStack {
    public:
        ThreadStack();
        ~ThreadStack();
        ThreadStack(const ThreadStack &) = delete;
        ThreadStack &operator=(const ThreadStack &) = delete;

    private:
        char *m_memory = nullptr;
        // The stack the thread had before (a sanitizer's, say), put back at the end.
        void *m_previousStack = nullptr;
        std::size_t m_previousSize = 0;
        int m_previousFlags = 0;
    };
};

}  // namespace marvu
