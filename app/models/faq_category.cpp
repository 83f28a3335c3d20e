#include "models/faq_category.h"

#include "utils/json_reader.h"

namespace marvu {

FaqCategory FaqCategory::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("faq category"));
    FaqCategory category;
    reader.optionalString("id");
    category.nameZh = reader.optionalString("nameZh");
    category.nameEn = reader.optionalString("nameEn");
    if (reader.find("items")) {
        for (const Json &item : reader.requiredArray("items"))
            category.items.append(FaqItem::fromJson(item));
    }
    return category;
}

std::optional<QString> FaqCategory::name(const QString &languageCode) const
{
    if (!nameZh && !nameEn)
        return std::nullopt;
    if (languageCode == u"en" && nameEn && !nameEn->isEmpty())
        return nameEn;
    return nameZh;
}

}  // namespace marvu
