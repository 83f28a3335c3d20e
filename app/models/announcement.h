#pragma once

#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// A short news item of the service, in Chinese and optionally English, with an optional category and link.
struct Announcement {
    QString id;
    std::optional<QString> categoryNameZh;
    std::optional<QString> categoryNameEn;
    QString titleZh;
    std::optional<QString> titleEn;
    QString contentZh;
    std::optional<QString> contentEn;
    std::optional<QString> linkUrl;
    // As written: UTC when the text gives a zone, a local reading otherwise; none when unreadable.
    std::optional<IsoTime> createdAt;

    // Throws JsonTypeError when the element is not an object or a member has another type.
    static Announcement fromJson(const Json &object);

    // The English text for the language code "en" when it has one that is not empty; else the Chinese.
    QString title(const QString &languageCode) const;
    QString content(const QString &languageCode) const;
    // None without any category name; otherwise chosen as above, an absent Chinese name being "".
    std::optional<QString> category(const QString &languageCode) const;

    bool operator==(const Announcement &) const = default;
};

}  // namespace marvu
