/*
 * Keeps settings in one JSON object and converts between its values and Qt types. Text enters
 * through fromJson and leaves through toJson. The typed getters look the key up with find and
 * check the stored JSON type before converting, so a mismatch reads as none, just like a missing
 * key. A setter replaces whatever the key held, even a value of another type.
 */
#include "services/preference_values.h"

#include "services/store_error.h"

#include <cmath>
#include <limits>

namespace marvu {

std::optional<PreferenceValues> PreferenceValues::fromJson(const QByteArray &document)
{
    PreferenceValues values;
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object either, so the check below covers syntax errors too.
    values.m_values = nlohmann::ordered_json::parse(document.constBegin(), document.constEnd(), nullptr, false);
    if (!values.m_values.is_object())
        return std::nullopt;
    return values;
}

QByteArray PreferenceValues::toJson() const
{
    return QByteArray::fromStdString(m_values.dump(2));
}

const nlohmann::ordered_json *PreferenceValues::find(const QString &key) const
{
    const auto found = m_values.find(key.toStdString());
    // The pointer reaches into m_values, so it must be used before the next set or remove.
    return found == m_values.end() ? nullptr : &*found;
}

std::optional<bool> PreferenceValues::getBool(const QString &key) const
{
    const nlohmann::ordered_json *value = find(key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<qint64> PreferenceValues::getInt(const QString &key) const
{
    const nlohmann::ordered_json *value = find(key);
    if (!value)
        return std::nullopt;
    // Tested first because is_number_integer is true for unsigned numbers as well.
    // 9223372036854775808, one above the qint64 maximum, reads as none here instead of turning
    // negative in the cast.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (!value->is_number_integer())
        return std::nullopt;
    return value->get<qint64>();
}

std::optional<double> PreferenceValues::getDouble(const QString &key) const
{
    const nlohmann::ordered_json *value = find(key);
    // A number written without a point or exponent parses as an integer: 3 reads as none, 3.0 as a
    // double.
    if (!value || !value->is_number_float())
        return std::nullopt;
    return value->get<double>();
}

std::optional<QString> PreferenceValues::getString(const QString &key) const
{
    const nlohmann::ordered_json *value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QStringList> PreferenceValues::getStringList(const QString &key) const
{
    const nlohmann::ordered_json *value = find(key);
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList list;
    for (const nlohmann::ordered_json &element : *value) {
        // One element of another type voids the whole list: ["a", 1] gives none, not ["a"].
        if (!element.is_string())
            return std::nullopt;
        list.append(QString::fromStdString(element.get<std::string>()));
    }
    return list;
}

bool PreferenceValues::contains(const QString &key) const
{
    return find(key) != nullptr;
}

void PreferenceValues::setBool(const QString &key, bool value)
{
    m_values[key.toStdString()] = value;
}

void PreferenceValues::setInt(const QString &key, qint64 value)
{
    m_values[key.toStdString()] = static_cast<std::int64_t>(value);
}

void PreferenceValues::setDouble(const QString &key, double value)
{
    // Checked before storing, since the library would write NaN or infinity as null and the
    // setting would read back as none.
    if (!std::isfinite(value))
        throw StoreError(QStringLiteral("preferences set \"%1\": %2 cannot be stored").arg(key).arg(value).toStdString());
    m_values[key.toStdString()] = value;
}

void PreferenceValues::setString(const QString &key, const QString &value)
{
    m_values[key.toStdString()] = value.toStdString();
}

void PreferenceValues::setStringList(const QString &key, const QStringList &value)
{
    // Starting from an explicit array stores an empty list as [], which reads back as an empty
    // list; a default value would be null and read as none.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &element : value)
        list.push_back(element.toStdString());
    m_values[key.toStdString()] = std::move(list);
}

void PreferenceValues::remove(const QString &key)
{
    m_values.erase(key.toStdString());
}

}  // namespace marvu
