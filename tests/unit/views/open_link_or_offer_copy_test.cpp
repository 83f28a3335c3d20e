/*
 * Checks what the user is told when a link does not open. openLinkOrOfferCopy tries the launcher
 * first; if an openable link fails there, it shows a snackbar whose action copies the link and
 * then confirms the copy. Links that opened, and texts that are not openable links, leave the
 * snackbar empty. Without a clipboard the message comes with no action.
 */
#include "fixtures/ui/fake_clipboard.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/fake_url_launcher.h"
#include "views/open_link_or_offer_copy.h"

#include <gtest/gtest.h>

namespace marvu {
namespace {

const LinkFallbackTexts texts{QStringLiteral("No browser"), QStringLiteral("Copy link"), QStringLiteral("Copied: ")};

// opens and failure set up the launcher, and offered is the expected outcome. A failure counts
// even where opens is true, as in the mailto row.
struct LinkCase {
    const char *what;
    const char *link;
    bool opens;
    std::string failure;
    bool offered;
};

TEST(OpenLinkOrOfferCopy, SaysSoAndOffersTheCopyOnlyWhereNothingOpensAnOpenableLink)
{
    const LinkCase cases[] = {
        {"opened", "https://example.org/news", true, "", false},
        {"no program for it", "https://example.org/news", false, "", true},
        {"the launcher failed", "mailto:help@example.org", true, "no desktop", true},
        {"a scheme never opened", "file:///etc/passwd", false, "", false},
        {"not a link", "not a link at all", false, "", false},
    };
    for (const LinkCase &link : cases) {
        SCOPED_TRACE(link.what);
        FakeUrlLauncher launcher;
        launcher.opens = link.opens;
        launcher.failure = link.failure;
        FakeSnackbarHost snackbar;
        FakeClipboard clipboard;
        openLinkOrOfferCopy(QString::fromLatin1(link.link), launcher, snackbar, &clipboard, texts);
        if (!link.offered) {
            EXPECT_TRUE(snackbar.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(snackbar.texts(), QStringList{"No browser"});
        EXPECT_EQ(snackbar.shown.first().actionLabel, "Copy link");
        // The content is still unset here, which shows that the copy waits for the action.
        EXPECT_FALSE(clipboard.content) << "copied before the user asked";
        // Index 0 is the "No browser" message; taking its action performs the copy and adds the
        // confirmation as the last text.
        snackbar.takeAction(0);
        EXPECT_EQ(clipboard.content, QString::fromLatin1(link.link));
        EXPECT_EQ(snackbar.texts().last(), QStringLiteral("Copied: ") + QString::fromLatin1(link.link));
    }
}

TEST(OpenLinkOrOfferCopy, WithoutAClipboardItOnlySaysSo)
{
    FakeUrlLauncher launcher;
    launcher.opens = false;
    FakeSnackbarHost snackbar;
    openLinkOrOfferCopy(QStringLiteral("https://example.org"), launcher, snackbar, nullptr, texts);
    ASSERT_EQ(snackbar.texts(), QStringList{"No browser"});
    // With a null clipboard there is nothing to copy to, so the message has no action label and
    // must not be persistent.
    EXPECT_TRUE(snackbar.shown.first().actionLabel.isEmpty());
    EXPECT_FALSE(snackbar.shown.first().persistent());
}

}  // namespace
}  // namespace marvu
