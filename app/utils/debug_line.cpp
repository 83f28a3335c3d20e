/*
 * Hands each line to one process-wide capture or, when that is empty, writes it to standard output
 * as UTF-8.
 */
#include "utils/debug_line.h"

#include <cstdio>

namespace marvu {
namespace {

DebugLineCapture &activeCapture()
{
    static DebugLineCapture capture;
    return capture;
}

}  // namespace

void debugLine(const QString &line)
{
    if (const DebugLineCapture &capture = activeCapture()) {
        capture(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ScopedDebugLineCapture::ScopedDebugLineCapture(DebugLineCapture capture)
    : m_previous(std::exchange(activeCapture(), std::move(capture)))
{
}

ScopedDebugLineCapture::~ScopedDebugLineCapture()
{
    // Nested captures must end in reverse order of creation, or an older sink would replace a
    // newer one.
    activeCapture() = std::move(m_previous);
}

}  // namespace marvu
