/*
 * Shows that the innermost live capture alone receives debug lines, and that leaving its scope
 * hands them back to the one around it.
 */
#include "utils/debug_line.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(DebugLine, CaptureSeesLinesAndNestedCapturesRestore)
{
    // Both lists outlive the captures that append to them by reference.
    QStringList outer;
    QStringList inner;
    {
        marvu::ScopedDebugLineCapture captureOuter([&](const QString &line) { outer.append(line); });
        marvu::debugLine(QStringLiteral("[A] one"));
        {
            marvu::ScopedDebugLineCapture captureInner([&](const QString &line) { inner.append(line); });
            marvu::debugLine(QStringLiteral("[B] two"));
        }
        marvu::debugLine(QStringLiteral("[A] three"));
    }
    EXPECT_EQ(outer, (QStringList{"[A] one", "[A] three"}));
    EXPECT_EQ(inner, QStringList{"[B] two"});
}
