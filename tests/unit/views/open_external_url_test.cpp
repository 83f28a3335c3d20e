/*
 * Checks which links openExternalUrl passes to a launcher and what it answers. Web and mail links
 * reach the launcher; other schemes, plain paths, malformed URLs and empty text are stopped before
 * it. A launcher that declines or fails yields false and a debug line.
 */
#include "fixtures/ui/fake_url_launcher.h"
#include "services/system/open_external_url.h"
#include "utils/debug_line.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace marvu {
namespace {

TEST(OpenExternalUrl, OnlyWebAndMailLinksReachTheLauncher)
{
    const struct {
        const char *text;
        bool launched;
    } rows[] = {
        {"https://example.com/help?q=1", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:support@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"marvu://connect", false},
        {"/usr/bin/xterm", false},
        {"http://exa mple.com", false},
        {"", false},
    };
    for (const auto &row : rows) {
        // A new launcher for each row makes the number of opened links 1 or 0, independent of
        // earlier rows.
        FakeUrlLauncher launcher;
        EXPECT_EQ(openExternalUrl(QString::fromUtf8(row.text), launcher), row.launched) << row.text;
        EXPECT_EQ(launcher.opened.size(), row.launched ? 1 : 0) << row.text;
    }
}

TEST(OpenExternalUrl, ARefusalOrALauncherErrorAnswersFalseWithADebugLine)
{
    QStringList lines;
    // The capture appends to lines through a reference, so lines is declared first and outlives
    // it.
    ScopedDebugLineCapture capture([&lines](const QString &line) { lines.append(line); });

    FakeUrlLauncher refusing;
    refusing.opens = false;
    EXPECT_FALSE(openExternalUrl(QStringLiteral("https://example.com"), refusing));

    FakeUrlLauncher failing;
    failing.failure = "no browser";
    EXPECT_FALSE(openExternalUrl(QStringLiteral("https://example.com/a"), failing));

    // The two lines differ: a refusal names the link, an error also carries the launcher's
    // message.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("[openExternalUrl] could not launch https://example.com"),
                                  QStringLiteral("[openExternalUrl] launch error for https://example.com/a: no browser")}));
}

}  // namespace
}  // namespace marvu
