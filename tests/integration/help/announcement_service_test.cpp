/*
 * Checks how the announcement service asks for a list, how long it keeps it and what it answers
 * when the backend refuses, then how an announcement picks its language and how Markdown becomes a
 * preview. The service tests read time from m_clock and count the requests that reached the
 * backend, which tells a cached answer from a fetched one. The text tests need neither backend nor
 * fixture.
 */
#include "integration/help/help_screens_fixture.h"
#include "screens/announcements/announcement_preview.h"
#include "services/announcement_service.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class AnnouncementServiceTest : public HelpScreensTest {
protected:
    // A body with one item, whose title tells which answer a result came from.
    static QByteArray list(const char *title)
    {
        return text(Json{{"announcements", Json::array({Json{{"id", "a1"}, {"titleZh", title}}})}});
    }

    QStringList titles(std::optional<QString> role)
    {
        QStringList titles;
        for (const Announcement &announcement : runTask(m_service->fetch(std::move(role))))
            titles.append(announcement.titleZh);
        return titles;
    }

    // A cached answer leaves this count as it was; a refused request still raises it.
    qsizetype requests() const { return m_backend.requestsTo("GET", api("/announcements")).size(); }

    std::shared_ptr<AnnouncementService> m_service = std::make_shared<AnnouncementService>(m_authService);
};

TEST_F(AnnouncementServiceTest, TheRoleIsAnEncodedQueryValueAndAbsentWithoutOne)
{
    answer("GET", QStringLiteral("/announcements"), 200, list("x"));
    // An empty role counts as no role and leaves the query out. In the last row "&", "=", the
    // space and "#" are escaped, so they stay inside the value and cannot start a second parameter
    // or a fragment.
    struct Row {
        std::optional<QString> role;
        QByteArray target;
    } rows[] = {
        {std::nullopt, "/api/v1/announcements"},
        {QString(), "/api/v1/announcements"},
        {QStringLiteral("vip"), "/api/v1/announcements?role=vip"},
        {QStringLiteral("a&b=c #d"), "/api/v1/announcements?role=a%26b%3Dc%20%23d"},
    };
    for (const Row &row : rows) {
        // Without this the second row could be answered from the list cached for the first, and
        // last() would return the earlier request.
        m_service->invalidate();
        runTask(m_service->fetch(row.role));
        const fake::RecordedRequest sent = m_backend.requestsTo("GET", api("/announcements")).last();
        EXPECT_EQ(sent.target, row.target);
        // The list is asked for without credentials, even with a role.
        EXPECT_TRUE(sent.header("Authorization").isEmpty());
    }
}

TEST_F(AnnouncementServiceTest, AMinuteOfCachePerRoleAndAnyRolesListOnFailure)
{
    answer("GET", QStringLiteral("/announcements"), 200, list("for vip"));
    EXPECT_EQ(titles(QStringLiteral("vip")), QStringList{"for vip"});
    // At 30 seconds the list is still fresh for the same role, so the count stays at 1.
    m_clock.advance(30s);
    EXPECT_EQ(titles(QStringLiteral("vip")), QStringList{"for vip"});
    EXPECT_EQ(requests(), 1);

    // Another role asks at once; a refusal then answers the last good list, read for "vip".
    answer("GET", QStringLiteral("/announcements"), 503, "{}");
    EXPECT_EQ(titles(std::nullopt), QStringList{"for vip"});
    EXPECT_EQ(requests(), 2);
    // The failure kept the cache's time and role: "vip" is still answered from it, the guest asks again.
    EXPECT_EQ(titles(QStringLiteral("vip")), QStringList{"for vip"});
    EXPECT_EQ(titles(std::nullopt), QStringList{"for vip"});
    EXPECT_EQ(requests(), 3);

    // 30 s and 30 s make 60 s since the first fetch, the age at which the cache stops answering.
    // The failures in between did not renew it, so "vip" asks again.
    m_clock.advance(30s);
    answer("GET", QStringLiteral("/announcements"), 200, list("fresh"));
    EXPECT_EQ(titles(QStringLiteral("vip")), QStringList{"fresh"});
    EXPECT_EQ(requests(), 4);

    for (const QByteArray &body : {QByteArray(R"({"announcements":[{"category":"news"}]})"), QByteArray("[]")}) {
        // "fresh" was stored moments ago and would otherwise hide the new body. An item without an
        // id, a top-level array and a null list all end in an empty result and not in an
        // exception.
        m_service->invalidate();
        answer("GET", QStringLiteral("/announcements"), 200, body);
        EXPECT_TRUE(titles(QStringLiteral("vip")).isEmpty()) << body.toStdString();
    }
    m_service->invalidate();
    answer("GET", QStringLiteral("/announcements"), 200, R"({"announcements":null})");
    EXPECT_TRUE(titles(QStringLiteral("vip")).isEmpty());
}

TEST(AnnouncementTexts, EnglishOnlyWhereItIsGiven)
{
    const Announcement both = Announcement::fromJson(Json::parse(
        R"({"titleZh":"标题","titleEn":"Title","contentZh":"内容","contentEn":"","category":{"nameZh":"新闻","nameEn":"News"}})"));
    EXPECT_EQ(both.title("en"), "Title");
    EXPECT_EQ(both.title("zh"), "标题");
    // An empty English text counts as missing, so the Chinese one is used.
    EXPECT_EQ(both.content("en"), "内容");
    EXPECT_EQ(both.category("en"), "News");
    EXPECT_EQ(both.category("zh"), "新闻");

    const Announcement englishCategory = Announcement::fromJson(Json::parse(R"({"category":{"nameEn":"Tips"}})"));
    EXPECT_EQ(englishCategory.category("en"), "Tips");
    // The fallback does not run the other way: a category with just an English name is empty in
    // Chinese. A null category gives no value at all, and an unreadable date is dropped in the
    // same way.
    EXPECT_EQ(englishCategory.category("zh"), "");
    EXPECT_EQ(Announcement::fromJson(Json::parse(R"({"category":null})")).category("en"), std::nullopt);
    EXPECT_EQ(Announcement::fromJson(Json::parse(R"({"createdAt":"yesterday"})")).createdAt, std::nullopt);
}

TEST(AnnouncementPreview, MarkdownBecomesOneLineOfPlainText)
{
    // Links keep their text while images vanish with their alt text, so an image alone gives an
    // empty preview. The hyphen in "co-op" is no list mark and stays. Line breaks, the ideographic
    // space and the no-break space each end up as one plain space.
    const struct {
        const char *markdown;
        const char *preview;
    } rows[] = {
        {"**bold** [text](http://x) ![i](y)", "bold text"},
        {"# Title\n\n> quoted\n- item one\n- item two", "Title quoted item one item two"},
        {"co-op `code` ~~gone~~ _under_", "coop code gone under"},
        {"  spaced\u3000out\u00a0text  ", "spaced out text"},
        {"![only](image.png)", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(plainPreview(QString::fromUtf8(row.markdown)), QString::fromUtf8(row.preview)) << row.markdown;
}

}  // namespace
