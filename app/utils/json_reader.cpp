/*
 * Reads typed members from a JSON object and turns a mismatch into a JsonTypeError that names the
 * context, the key, the expected kind and the kind found. Getters go through find, which treats a
 * null member like an absent one; required getters then throw, while optional ones return nothing.
 * A member that is present with the wrong type throws in both families. The integer getters refuse
 * decimals, whereas the whole-number path truncates them.
 */
#include "utils/json_reader.h"

#include "utils/json_type_error.h"

#include <cmath>
#include <limits>

namespace marvu {
namespace {

// A null pointer stands for an absent member and reads "nothing"; a JSON null reads "null".
const char *describe(const Json *value)
{
    if (!value)
        return "nothing";
    switch (value->type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a decimal";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    return "an unknown value";
}

void requireObject(const Json &value, const QString &context)
{
    if (!value.is_object()) {
        throw JsonTypeError(
            QStringLiteral("%1: expected an object, got %2").arg(context, QLatin1String(describe(&value))).toStdString());
    }
}

}  // namespace

// Text that is not JSON throws JsonFormatError from parseJson; valid JSON with another root, such
// as "[1]", throws JsonTypeError.
Json parseJsonObject(QByteArrayView utf8, const QString &context)
{
    Json value = parseJson(utf8, context);
    requireObject(value, context);
    return value;
}

// Decimals are cut toward zero: 2.9 gives 2 and -2.9 gives -2. Non-numbers and values outside
// qint64 give nullopt.
std::optional<qint64> wholeNumber(const Json &value)
{
    // Unsigned must be tested first: is_number_integer() is true for it as well, and a value past
    // the qint64 maximum would wrap to a negative number there.
    if (value.is_number_unsigned()) {
        const quint64 number = value.get<quint64>();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    const double number = std::trunc(value.get<double>());
    // 2^63 is exact as a double; anything at or past it does not fit.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
        return std::nullopt;
    return qint64(number);
}

JsonReader::JsonReader(const Json &object, QString context) : m_object(object), m_context(std::move(context))
{
    // Uses m_context because the parameter has already been moved from. The lookups below rely on
    // the value being an object.
    requireObject(object, m_context);
}

const Json *JsonReader::find(const char *key) const
{
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Always throws, so callers go on to use the value without a return or else branch after the call.
void JsonReader::fail(const char *key, const char *expected, const Json *actual) const
{
    throw JsonTypeError(QStringLiteral("%1.%2: expected %3, got %4")
                            .arg(m_context, QLatin1String(key), QLatin1String(expected),
                                 QLatin1String(describe(actual)))
                            .toStdString());
}

const Json &JsonReader::required(const char *key, const char *expected) const
{
    const Json *value = find(key);
    // find gives nullptr for both cases, so the member is looked up again to let the message tell
    // "got null" from "got nothing".
    if (!value)
        fail(key, expected, m_object.contains(key) ? &m_object.at(key) : nullptr);
    return *value;
}

// Strict: 5.0 is refused because it is stored as a decimal. The range test comes first so that a
// too large unsigned value is reported as out of range and not converted.
qint64 JsonReader::toInt(const char *key, const Json &value) const
{
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        fail(key, "an integer in range", &value);
    if (!value.is_number_integer())
        fail(key, "an integer", &value);
    return value.get<qint64>();
}

QString JsonReader::requiredString(const char *key) const
{
    const Json &value = required(key, "a string");
    if (!value.is_string())
        fail(key, "a string", &value);
    return toQString(value);
}

std::optional<QString> JsonReader::optionalString(const char *key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "a string", value);
    return toQString(*value);
}

// The fallback covers an absent or null member only; a number under this key still throws. intOr
// and boolOr behave the same way.
QString JsonReader::stringOr(const char *key, const QString &fallback) const
{
    return optionalString(key).value_or(fallback);
}

qint64 JsonReader::requiredInt(const char *key) const
{
    return toInt(key, required(key, "an integer"));
}

std::optional<qint64> JsonReader::optionalInt(const char *key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    return toInt(key, *value);
}

qint64 JsonReader::intOr(const char *key, qint64 fallback) const
{
    return optionalInt(key).value_or(fallback);
}

std::optional<qint64> JsonReader::optionalWholeNumber(const char *key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    // With other types ruled out here, an empty result from wholeNumber can only mean that the
    // number is out of range.
    if (!value->is_number())
        fail(key, "a number", value);
    const std::optional<qint64> number = wholeNumber(*value);
    if (!number)
        fail(key, value->is_number_float() ? "a number in range" : "an integer in range", value);
    return number;
}

bool JsonReader::requiredBool(const char *key) const
{
    const Json &value = required(key, "a bool");
    if (!value.is_boolean())
        fail(key, "a bool", &value);
    return value.get<bool>();
}

std::optional<bool> JsonReader::optionalBool(const char *key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(key, "a bool", value);
    return value->get<bool>();
}

bool JsonReader::boolOr(const char *key, bool fallback) const
{
    return optionalBool(key).value_or(fallback);
}

const Json &JsonReader::requiredArray(const char *key) const
{
    const Json &value = required(key, "an array");
    if (!value.is_array())
        fail(key, "an array", &value);
    return value;
}

// An empty array gives an empty list. One bad element fails the whole read, and the message
// describes that element under the list's key: ["a", 5] ends in "got an integer". A null element
// is refused as well.
QStringList JsonReader::requiredStringList(const char *key) const
{
    QStringList list;
    for (const Json &element : requiredArray(key)) {
        if (!element.is_string())
            fail(key, "an array of strings", &element);
        list.append(toQString(element));
    }
    return list;
}

}  // namespace marvu
