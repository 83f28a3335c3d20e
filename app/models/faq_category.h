#pragma once

#include "models/faq_item.h"
#include "utils/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace marvu {

// One heading of the FAQ and its questions in the backend's order.
struct FaqCategory {
    std::optional<QString> nameZh;
    std::optional<QString> nameEn;
    QList<FaqItem> items;

    // Throws JsonTypeError when the element is not an object or a member has another type.
    static FaqCategory fromJson(const Json &object);

    // None without any name; the English name for "en" when it has one that is not empty; else the
    // Chinese name, which may be absent.
    std::optional<QString> name(const QString &languageCode) const;

    bool operator==(const FaqCategory &) const = default;
};

}  // namespace marvu
