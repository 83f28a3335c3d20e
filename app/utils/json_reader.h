#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>

namespace marvu {

// A JSON number made whole (a decimal cut toward zero); none for any other value and for a number
// outside the range of qint64.
std::optional<qint64> wholeNumber(const Json &value);

// Decodes JSON text that must hold an object: JsonFormatError when it is not JSON, JsonTypeError
// naming `context` when it is another value.
Json parseJsonObject(QByteArrayView utf8, const QString &context);

// Strict typed reads of the members of one JSON object. A required member that is absent or null, and
// any member present with another type than asked for, throws JsonTypeError naming the member
// ("context.key"). Optional reads treat absent and null alike.
class JsonReader {
public:
    // Throws JsonTypeError when `object` is not an object.
    JsonReader(const Json &object, QString context);

    // The member's value, or nullptr when it is absent or null.
    const Json *find(const char *key) const;

    QString requiredString(const char *key) const;
    std::optional<QString> optionalString(const char *key) const;
    QString stringOr(const char *key, const QString &fallback) const;

    // Integers only: a decimal such as 7.0 is a type error.
    qint64 requiredInt(const char *key) const;
    std::optional<qint64> optionalInt(const char *key) const;
    qint64 intOr(const char *key, qint64 fallback) const;
    // Any number, a decimal cut toward zero.
    std::optional<qint64> optionalWholeNumber(const char *key) const;

    bool requiredBool(const char *key) const;
    std::optional<bool> optionalBool(const char *key) const;
    bool boolOr(const char *key, bool fallback) const;

    const Json &requiredArray(const char *key) const;
    QStringList requiredStringList(const char *key) const;
    // The array's elements, each read by T::fromJson; absent or null is an empty list.
    template <typename T>
    QList<T> listOf(const char *key) const
    {
        QList<T> items;
        if (find(key)) {
            for (const Json &element : requiredArray(key))
                items.append(T::fromJson(element));
        }
        return items;
    }

    // The value whose name the member holds; any other value, or none, gives the fallback.
    template <typename Enum>
    Enum enumOr(const char *key, std::initializer_list<std::pair<const char *, Enum>> names, Enum fallback) const
    {
        const Json *value = find(key);
        if (!value || !value->is_string())
            return fallback;
        for (const auto &[name, entry] : names) {
            if (value->get_ref<const std::string &>() == name)
                return entry;
        }
        return fallback;
    }

private:
    [[noreturn]] void fail(const char *key, const char *expected, const Json *actual) const;
    const Json &required(const char *key, const char *expected) const;
    qint64 toInt(const char *key, const Json &value) const;

    const Json &m_object;
    QString m_context;
};

}  // namespace marvu
