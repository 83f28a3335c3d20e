/*
 * Reads a FAQ heading with its questions from JSON and picks the name for a language.
 */
#include "models/faq_category.h"

#include "models/localized_text.h"
#include "utils/json_reader.h"

namespace marvu {

FaqCategory FaqCategory::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("faq category"));
    FaqCategory category;
    reader.optionalString("id");
    category.nameZh = reader.optionalString("nameZh");
    category.nameEn = reader.optionalString("nameEn");
    category.items = reader.listOf<FaqItem>("items");
    return category;
}

std::optional<QString> FaqCategory::name(const QString &languageCode) const
{
    // For "en" with an empty nameEn this returns nameZh, even when that is unset, so callers must
    // handle none.
    return showsEnglish(languageCode, nameEn) ? nameEn : nameZh;
}

}  // namespace marvu
