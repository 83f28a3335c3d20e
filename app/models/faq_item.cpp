#include "models/faq_item.h"

#include "utils/json_reader.h"

namespace marvu {
namespace {

QString chosen(const QString &languageCode, const std::optional<QString> &english, const QString &chinese)
{
    return languageCode == u"en" && english && !english->isEmpty() ? *english : chinese;
}

}  // namespace

FaqItem FaqItem::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("faq item"));
    FaqItem item;
    item.id = reader.stringOr("id", QString());
    item.titleZh = reader.stringOr("titleZh", QString());
    item.titleEn = reader.optionalString("titleEn");
    item.contentZh = reader.stringOr("contentZh", QString());
    item.contentEn = reader.optionalString("contentEn");
    return item;
}

QString FaqItem::title(const QString &languageCode) const
{
    return chosen(languageCode, titleEn, titleZh);
}

QString FaqItem::content(const QString &languageCode) const
{
    return chosen(languageCode, contentEn, contentZh);
}

}  // namespace marvu
