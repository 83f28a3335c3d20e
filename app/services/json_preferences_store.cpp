/*
 * Keeps the preferences in memory and rewrites the whole file on every change. Getters read only
 * m_values; each setter hands change() a lambda that edits a copy, which replaces m_values once
 * the file is written. A StoreError while loading does not leave the constructor: it ends up in
 * m_loadError, and if the bad file cannot be moved away either, m_canSave makes every later change
 * fail.
 */
#include "services/json_preferences_store.h"

#include "services/store_files.h"

#include <QDir>
#include <QFileInfo>

namespace marvu {

JsonPreferencesStore::JsonPreferencesStore(QString filePath) : m_filePath(std::move(filePath))
{
    load();
}

void JsonPreferencesStore::load()
{
    const QString operation = QStringLiteral("preferences load");
    QString problem;
    try {
        const std::optional<QByteArray> document = store_files::readIfExists(m_filePath, operation);
        // A file that does not exist is a normal first start: the store stays empty and
        // m_loadError unset.
        if (!document)
            return;
        if (std::optional<PreferenceValues> values = PreferenceValues::fromJson(*document)) {
            m_values = std::move(*values);
            return;
        }
        problem = QStringLiteral("%1: %2 is not a JSON object").arg(operation, m_filePath);
    } catch (const StoreError &error) {
        problem = QString::fromUtf8(error.what());
    }
    // Reached only with a problem: a failed read, or a document that is not an object, such as [1,
    // 2].
    try {
        // setAside runs before the text is appended, so when it throws, problem still holds just
        // the first failure and the handler adds the second.
        problem += QStringLiteral("; set aside as %1 and starting with defaults")
                       .arg(store_files::setAside(m_filePath, operation));
    } catch (const StoreError &error) {
        m_canSave = false;
        problem += QStringLiteral("; %1; changes are not saved").arg(QString::fromUtf8(error.what()));
    }
    m_loadError = StoreError(problem.toStdString());
}

void JsonPreferencesStore::change(const QString &key, const std::function<void(PreferenceValues &)> &apply)
{
    const QString operation = QStringLiteral("preferences save \"%1\"").arg(key);
    if (!m_canSave)
        throw StoreError(QStringLiteral("%1: the unreadable file %2 is kept; not saving").arg(operation, m_filePath).toStdString());
    // The edit goes to a copy, so when apply or the write throws, m_values keeps the old values
    // and still matches what was last saved.
    PreferenceValues changed = m_values;
    apply(changed);
    // The folder may not exist before the first save.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    store_files::writeAtomically(m_filePath, changed.toJson(),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner, operation);
    m_values = std::move(changed);
}

std::optional<bool> JsonPreferencesStore::getBool(const QString &key) const { return m_values.getBool(key); }
std::optional<qint64> JsonPreferencesStore::getInt(const QString &key) const { return m_values.getInt(key); }
std::optional<double> JsonPreferencesStore::getDouble(const QString &key) const { return m_values.getDouble(key); }
std::optional<QString> JsonPreferencesStore::getString(const QString &key) const { return m_values.getString(key); }
std::optional<QStringList> JsonPreferencesStore::getStringList(const QString &key) const
{
    return m_values.getStringList(key);
}
bool JsonPreferencesStore::contains(const QString &key) const { return m_values.contains(key); }

void JsonPreferencesStore::setBool(const QString &key, bool value)
{
    change(key, [&](PreferenceValues &values) { values.setBool(key, value); });
}

void JsonPreferencesStore::setInt(const QString &key, qint64 value)
{
    change(key, [&](PreferenceValues &values) { values.setInt(key, value); });
}

void JsonPreferencesStore::setDouble(const QString &key, double value)
{
    change(key, [&](PreferenceValues &values) { values.setDouble(key, value); });
}

void JsonPreferencesStore::setString(const QString &key, const QString &value)
{
    change(key, [&](PreferenceValues &values) { values.setString(key, value); });
}

void JsonPreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    change(key, [&](PreferenceValues &values) { values.setStringList(key, value); });
}

// Like the setters, this rewrites the file even when nothing changes, for example when the key is
// absent.
void JsonPreferencesStore::remove(const QString &key)
{
    change(key, [&](PreferenceValues &values) { values.remove(key); });
}

}  // namespace marvu
