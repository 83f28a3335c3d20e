/*
 * Writes a small text report when the process gets a fatal signal, then lets the signal end it.
 * Installing stores the folder, the UTC offset and an alternate stack in globals, and registers
 * the handler last, once these are ready. The handler formats the file name and report in fixed
 * buffers without allocating, writes them, and raises the signal again. Alternate stacks belong to
 * single threads, so a thread other than the installing one needs a ThreadStack of its own.
 */
#include "platform/crash_handler.h"

#include <QDir>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Everything the signal handler touches is prepared at install time; the handler itself calls only
// async-signal-safe functions (clock_gettime, open, write, close, raise) plus backtrace, which is safe
// once libgcc is loaded, and that is done at install.
namespace marvu {
namespace {

constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr int kMaxFrames = 64;

char g_folder[4096];
long g_utcOffsetSeconds = 0;
alignas(16) char g_altStack[kAltStackSize];

// A fixed buffer with the few formatting steps the report needs.
class ReportText {
public:
    // Text that does not fit is cut off, and the buffer stays terminated after every call.
    void append(const char *text)
    {
        while (*text && m_length < sizeof(m_text) - 1)
            m_text[m_length++] = *text++;
        m_text[m_length] = '\0';
    }

    // Digits come out lowest first, are padded with zeros and are then reversed: 7 with two digits
    // is stored as "7", "0" and appended as "07". The largest 64-bit value has 20 digits, so 24
    // places are enough.
    void appendDecimal(unsigned long long value, int minimumDigits = 1)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 24);
        while (count < minimumDigits && count < 24)
            digits[count++] = '0';
        char reversed[25];
        for (int i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        reversed[count] = '\0';
        append(reversed);
    }

    void appendSigned(long long value)
    {
        if (value < 0) {
            append("-");
            // Negating in unsigned arithmetic also works for the lowest long long, whose positive
            // value would not fit the signed type.
            appendDecimal(0ULL - static_cast<unsigned long long>(value));
        } else {
            appendDecimal(static_cast<unsigned long long>(value));
        }
    }

    void appendHex(std::uintptr_t value)
    {
        char digits[2 + 2 * sizeof(value) + 1];
        digits[0] = '0';
        digits[1] = 'x';
        // Takes four bits at a time from the top, leading zeros included. With 64-bit addresses
        // the first shift is 60 and the last is 0, giving 16 digits.
        for (std::size_t i = 0; i < 2 * sizeof(value); ++i)
            digits[2 + i] = "0123456789abcdef"[(value >> (4 * (2 * sizeof(value) - 1 - i))) & 0xf];
        digits[sizeof(digits) - 1] = '\0';
        append(digits);
    }

    const char *text() const { return m_text; }
    std::size_t length() const { return m_length; }

private:
    // Holds a path built from the longest folder: 4095 bytes plus 26 for "/crash-", the date and
    // time, and ".dmp".
    char m_text[4096 + 128] = {};
    std::size_t m_length = 0;
};

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "unknown";
    }
}

struct CivilTime {
    long long year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a calendar date (H. Hinnant's civil_from_days); localtime_r is not
// async-signal-safe, so the handler does the arithmetic itself with the offset taken at install.
CivilTime civilTime(long long secondsSinceEpoch)
{
    // Division rounds toward zero, so times before 1970 need a correction: -1 gives day 0 and
    // second -1, which becomes day -1 and second 86399, the last second of 1969-12-31.
    long long days = secondsSinceEpoch / 86400;
    long long secondOfDay = secondsSinceEpoch % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Counts from 0000-03-01 instead. With years starting in March, the leap day is the last day
    // of its year and does not shift the months before it. Day 0 becomes 719468, which is era 4
    // and day 135080 of that era.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes leap days out before dividing by 365. For day 135080 this is (135080 - 92 + 3 - 0) /
    // 365 = 369, and the day of that year is 306.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on span 153 days, which turns the day of the year into a month with
    // March as 0. Day 306 gives month 10 and day 1.
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    // Months 10 and 11 are January and February, which belong to the next calendar year. The
    // example ends as month 1 of 369 + 4 * 400 + 1 = 1970.
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const long long year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<unsigned>(secondOfDay / 3600),
            static_cast<unsigned>(secondOfDay / 60 % 60),
            static_cast<unsigned>(secondOfDay % 60)};
}

// Continues after partial writes and interruptions. Other errors end it silently, since a crashing
// process has nobody to report to.
void writeAll(int fd, const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeReport(int signal, const siginfo_t *info)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const CivilTime local = civilTime(static_cast<long long>(now.tv_sec) + g_utcOffsetSeconds);

    ReportText path;
    path.append(g_folder);
    path.append("/crash-");
    path.appendDecimal(static_cast<unsigned long long>(local.year), 4);
    path.appendDecimal(local.month, 2);
    path.appendDecimal(local.day, 2);
    path.append("-");
    path.appendDecimal(local.hour, 2);
    path.appendDecimal(local.minute, 2);
    path.appendDecimal(local.second, 2);
    path.append(".dmp");

    const int fd = open(path.text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;

    ReportText report;
    report.append("marvu crash report\nsignal: ");
    report.appendDecimal(static_cast<unsigned long long>(signal));
    report.append(" (");
    report.append(signalName(signal));
    report.append(")\ncode: ");
    report.appendSigned(info ? info->si_code : 0);
    report.append("\naddress: ");
    report.appendHex(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
    report.append("\nthread: ");
    report.appendDecimal(static_cast<unsigned long long>(syscall(SYS_gettid)));
    report.append("\nbacktrace:\n");
    // The header goes out before the stack is walked, so it is already in the file if the walk
    // itself faults.
    writeAll(fd, report.text(), report.length());

    void *frames[kMaxFrames];
    const int frameCount = backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor, whereas backtrace_symbols would allocate, and the heap
    // may be damaged or locked at this point.
    backtrace_symbols_fd(frames, frameCount, fd);
    close(fd);
}

void handleCrash(int signal, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    writeReport(signal, info);
    errno = savedErrno;
    // SA_RESETHAND has put the default action back. The signal stays blocked until the handler
    // returns, so it is then delivered again and ends the process; a fault would also recur by itself.
    raise(signal);
}

}  // namespace

void CrashHandler::install(const QString &crashFolder)
{
    QDir().mkpath(crashFolder);
    const QByteArray folder = QDir::cleanPath(crashFolder).toLocal8Bit();
    // Copies at most 4095 bytes. The global starts zeroed, so its last byte remains the
    // terminator.
    std::strncpy(g_folder, folder.constData(), sizeof(g_folder) - 1);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The offset is fixed here, so a report written after a daylight saving change still uses the
    // offset from install.
    g_utcOffsetSeconds = local.tm_gmtoff;

    // The first backtrace loads the unwinder; that must not happen inside the handler.
    void *frame[1];
    backtrace(frame, 1);

    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof(g_altStack);
    sigaltstack(&altStack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = handleCrash;
    // SA_ONSTACK lets the handler run after a stack overflow, when the normal stack has no room
    // left. SA_SIGINFO supplies the code and address for the report.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

// Gives the constructing thread its own signal stack. If memory or the system call fails, m_memory
// stays null, the thread goes on without one, and the destructor does nothing.
CrashHandler::ThreadStack::ThreadStack() : m_memory(new (std::nothrow) char[kAltStackSize])
{
    if (!m_memory)
        return;
    stack_t altStack{};
    altStack.ss_sp = m_memory;
    altStack.ss_size = kAltStackSize;
    stack_t previous{};
    if (sigaltstack(&altStack, &previous) != 0) {
        delete[] m_memory;
        m_memory = nullptr;
        return;
    }
    m_previousStack = previous.ss_sp;
    m_previousSize = previous.ss_size;
    // SS_DISABLE records that the thread had no alternate stack before, so restoring it switches
    // the feature off again.
    m_previousFlags = previous.ss_flags & SS_DISABLE;
}

// Must run on the thread that constructed the object, because sigaltstack acts on the calling
// thread. The earlier stack is put back before the memory is freed, so the kernel never holds a
// pointer to released memory.
CrashHandler::ThreadStack::~ThreadStack()
{
    if (!m_memory)
        return;
    stack_t previous{};
    previous.ss_sp = m_previousStack;
    previous.ss_size = m_previousSize;
    previous.ss_flags = m_previousFlags;
    sigaltstack(&previous, nullptr);
    delete[] m_memory;
}

}  // namespace marvu
