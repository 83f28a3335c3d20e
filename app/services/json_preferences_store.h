#pragma once

#include "services/preference_values.h"
#include "services/preferences_store.h"
#include "services/store_error.h"

#include <functional>

namespace marvu {

// Preferences in one JSON file, replaced atomically on every write. The file is read once, at
// construction. A file that cannot be read or is not a JSON object is set aside (never overwritten)
// and the store starts empty; `loadError` then tells what happened, for the owner to log.
class JsonPreferencesStore final : public PreferencesStore {
public:
    explicit JsonPreferencesStore(QString filePath);

    const std::optional<StoreError> &loadError() const { return m_loadError; }

    std::optional<bool> getBool(const QString &key) const override;
    std::optional<qint64> getInt(const QString &key) const override;
    std::optional<double> getDouble(const QString &key) const override;
    std::optional<QString> getString(const QString &key) const override;
    std::optional<QStringList> getStringList(const QString &key) const override;
    bool contains(const QString &key) const override;

    void setBool(const QString &key, bool value) override;
    void setInt(const QString &key, qint64 value) override;
    void setDouble(const QString &key, double value) override;
    void setString(const QString &key, const QString &value) override;
    void setStringList(const QString &key, const QStringList &value) override;
    void remove(const QString &key) override;

private:
    void load();
    // Applies the change and saves; on a failed save the change is undone and StoreError thrown.
    void change(const QString &key, const std::function<void(PreferenceValues &)> &apply);

    QString m_filePath;
    PreferenceValues m_values;
    std::optional<StoreError> m_loadError;
    // False when an unreadable file could not be set aside: saving would destroy it.
    bool m_canSave = true;
};

}  // namespace marvu
