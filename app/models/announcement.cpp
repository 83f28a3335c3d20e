/*
 * Reads an announcement from JSON and picks its texts by language. Missing Chinese texts become
 * empty strings while missing English ones stay unset, so the pickers can tell that there is no
 * translation and fall back to the Chinese.
 */
#include "models/announcement.h"

#include "models/localized_text.h"
#include "models/wire_time.h"
#include "utils/json_reader.h"

namespace marvu {

Announcement Announcement::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("announcement"));
    Announcement announcement;
    announcement.id = reader.stringOr("id", QString());
    // Without a category object both names stay unset, which category() reports as none.
    if (const Json *category = reader.find("category")) {
        const JsonReader names(*category, QStringLiteral("announcement.category"));
        announcement.categoryNameZh = names.optionalString("nameZh");
        announcement.categoryNameEn = names.optionalString("nameEn");
    }
    announcement.titleZh = reader.stringOr("titleZh", QString());
    announcement.titleEn = reader.optionalString("titleEn");
    announcement.contentZh = reader.stringOr("contentZh", QString());
    announcement.contentEn = reader.optionalString("contentEn");
    announcement.linkUrl = reader.optionalString("linkUrl");
    announcement.createdAt = lenientTime(reader, "createdAt");
    return announcement;
}

QString Announcement::title(const QString &languageCode) const
{
    return localizedText(languageCode, titleEn, titleZh);
}

QString Announcement::content(const QString &languageCode) const
{
    return localizedText(languageCode, contentEn, contentZh);
}

std::optional<QString> Announcement::category(const QString &languageCode) const
{
    if (!categoryNameZh && !categoryNameEn)
        return std::nullopt;
    // With only the English name "News", the code "en" gives "News" and "zh" gives an empty
    // string, not none; callers must be ready for both.
    return localizedText(languageCode, categoryNameEn, categoryNameZh.value_or(QString()));
}

}  // namespace marvu
