#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace marvu {

// Typed settings held as one JSON object, shared by the preferences stores. Integers, decimals,
// bools, texts and text lists keep their JSON types, so a read answers only the type written.
class PreferenceValues {
public:
    PreferenceValues() = default;
    // None unless the document is a JSON object.
    static std::optional<PreferenceValues> fromJson(const QByteArray &document);
    QByteArray toJson() const;

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool contains(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    // Throws StoreError for a value that is not finite: JSON has no form for it.
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);

private:
    const nlohmann::ordered_json *find(const QString &key) const;

    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
};

}  // namespace marvu
