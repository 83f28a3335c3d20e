/*
 * Shortens a node's unlock tags to a few chips for its row. unlockChips takes the first tags in
 * the order given, has chipText turn each into a display name, and closes with a count of those
 * left out.
 */
#include "screens/server_list/unlock_chips.h"

#include <QHash>

namespace marvu {
namespace {

constexpr int shownTags = 3;

QString chipText(const QString &tag)
{
    // Built once, on the first call, and shared by later ones. The lookup is exact, so a tag has
    // to arrive in lower case with its underscores to be found.
    static const QHash<QString, QString> names{
        {QStringLiteral("netflix"), QStringLiteral("Netflix")},
        {QStringLiteral("youtube"), QStringLiteral("YouTube")},
        {QStringLiteral("disney_plus"), QStringLiteral("Disney+")},
        {QStringLiteral("tiktok"), QStringLiteral("TikTok")},
        {QStringLiteral("chatgpt"), QStringLiteral("ChatGPT")},
        {QStringLiteral("claude"), QStringLiteral("Claude")},
        {QStringLiteral("gemini"), QStringLiteral("Gemini")},
        {QStringLiteral("prime_video"), QStringLiteral("Prime")},
        {QStringLiteral("spotify"), QStringLiteral("Spotify")},
        {QStringLiteral("hbo_max"), QStringLiteral("Max")},
        {QStringLiteral("hulu"), QStringLiteral("Hulu")},
        {QStringLiteral("dazn"), QStringLiteral("DAZN")},
        {QStringLiteral("abema"), QStringLiteral("ABEMA")},
        {QStringLiteral("bahamut"), QStringLiteral("巴哈姆特")},
        {QStringLiteral("bilibili"), QStringLiteral("Bilibili")},
        {QStringLiteral("instagram"), QStringLiteral("Instagram")},
        {QStringLiteral("telegram"), QStringLiteral("Telegram")},
    };
    const auto known = names.constFind(tag);
    if (known != names.constEnd())
        return *known;
    if (tag.isEmpty())
        return tag;
    // Only the first letter changes: "some_tag" becomes "Some_tag".
    return tag.left(1).toUpper() + tag.mid(1);
}

}  // namespace

QStringList unlockChips(const QStringList &tags)
{
    QStringList chips;
    for (const QString &tag : tags.mid(0, shownTags))
        chips.append(chipText(tag));
    // Five tags give three chips and "+2"; three tags give no count.
    if (tags.size() > shownTags)
        chips.append(QStringLiteral("+%1").arg(tags.size() - shownTags));
    return chips;
}

}  // namespace marvu
