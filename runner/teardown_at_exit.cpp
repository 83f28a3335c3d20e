#include "teardown_at_exit.h"

#include <QDebug>

#include <cstdlib>
#include <utility>

namespace marvu {
namespace {

std::function<void()> g_armedTeardown;

void runArmedTeardown()
{
    const std::function<void()> teardown = std::exchange(g_armedTeardown, nullptr);
    if (!teardown)
        return;
    qWarning("marvu: the process is exiting without closing its window; tearing down first");
    teardown();
}

}  // namespace

TeardownAtExit::TeardownAtExit(std::function<void()> teardown)
{
    static const bool registered = std::atexit(runArmedTeardown) == 0;
    if (registered)
        g_armedTeardown = std::move(teardown);
}

TeardownAtExit::~TeardownAtExit()
{
    g_armedTeardown = nullptr;
}

}  // namespace marvu
