#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// One question of the FAQ with its answer (Markdown) in Chinese and, where given, English.
struct FaqItem {
    QString id;
    QString titleZh;
    std::optional<QString> titleEn;
    QString contentZh;
    std::optional<QString> contentEn;

    // Throws JsonTypeError when the element is not an object or a member is not text.
    static FaqItem fromJson(const Json &object);

    // The English text for the language code "en" when it has one that is not empty; else the Chinese.
    QString title(const QString &languageCode) const;
    QString content(const QString &languageCode) const;

    bool operator==(const FaqItem &) const = default;
};

}  // namespace marvu
