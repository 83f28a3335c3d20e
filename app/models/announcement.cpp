#include "models/announcement.h"

#include "models/wire_time.h"
#include "utils/json_reader.h"

namespace marvu {
namespace {

QString pick(const QString &chinese, const std::optional<QString> &english, const QString &languageCode)
{
    return languageCode == u"en" && english && !english->isEmpty() ? *english : chinese;
}

}  // namespace

Announcement Announcement::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("announcement"));
    Announcement announcement;
    announcement.id = reader.stringOr("id", QString());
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
    return pick(titleZh, titleEn, languageCode);
}

QString Announcement::content(const QString &languageCode) const
{
    return pick(contentZh, contentEn, languageCode);
}

std::optional<QString> Announcement::category(const QString &languageCode) const
{
    if (!categoryNameZh && !categoryNameEn)
        return std::nullopt;
    return pick(categoryNameZh.value_or(QString()), categoryNameEn, languageCode);
}

}  // namespace marvu
