/*
 * Reads one FAQ question from JSON and picks its texts by language through localizedText.
 */
#include "models/faq_item.h"

#include "models/localized_text.h"
#include "utils/json_reader.h"

namespace marvu {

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
    // Title and content are chosen separately, so an item with titleEn but no contentEn shows an
    // English title over a Chinese answer.
    return localizedText(languageCode, titleEn, titleZh);
}

QString FaqItem::content(const QString &languageCode) const
{
    return localizedText(languageCode, contentEn, contentZh);
}

}  // namespace marvu
