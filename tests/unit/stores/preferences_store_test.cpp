/*
 * Runs one table of typed values through the JSON file store and the in-memory store, and checks
 * that each value reads back only through the getter of its own type. The rows carry both the
 * setter call and the expected answers, so writing and checking share one source. The remaining
 * tests cover what only shows at the edges: reopening a file, refusing a NaN, setting aside a file
 * that cannot be parsed, and a save that cannot reach the disk.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "services/json_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace marvu;

namespace {

// What every getter answers for one key: only the getter of the type written sees the value.
struct Answers {
    // The defaults let a row name just the getter that should answer; the other four are then
    // required to give nullopt.
    std::optional<bool> asBool = std::nullopt;
    std::optional<qint64> asInt = std::nullopt;
    std::optional<double> asDouble = std::nullopt;
    std::optional<QString> asString = std::nullopt;
    std::optional<QStringList> asStringList = std::nullopt;

    bool operator==(const Answers &) const = default;
};

// Asks all five getters for the same key. The values fill Answers by position, so their order must
// follow its fields.
Answers answersOf(const PreferencesStore &store, const QString &key)
{
    return {store.getBool(key), store.getInt(key), store.getDouble(key), store.getString(key),
            store.getStringList(key)};
}

// The setter lambda repeats the key as a literal, and it must equal the key field, which is the
// one looked up afterwards.
struct TypedRow {
    QString key;
    std::function<void(PreferencesStore &)> set;
    Answers expected;
};

std::vector<TypedRow> typedRows()
{
    // Several values sit where types blur in JSON. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold: passing through one would give 9007199254740992. The decimal 2.0 must not come
    // back as an integer, nor the string "42" as a number, and an empty list still counts as
    // present.
    return {
        {"flag", [](PreferencesStore &s) { s.setBool("flag", false); }, {.asBool = false}},
        {"count", [](PreferencesStore &s) { s.setInt("count", 3); }, {.asInt = 3}},
        {"big", [](PreferencesStore &s) { s.setInt("big", 9007199254740993); }, {.asInt = 9007199254740993}},
        {"whole", [](PreferencesStore &s) { s.setDouble("whole", 2.0); }, {.asDouble = 2.0}},
        {"ratio", [](PreferencesStore &s) { s.setDouble("ratio", 0.1); }, {.asDouble = 0.1}},
        {"name", [](PreferencesStore &s) { s.setString("name", "中文 \"quoted\""); }, {.asString = "中文 \"quoted\""}},
        {"digits", [](PreferencesStore &s) { s.setString("digits", "42"); }, {.asString = "42"}},
        {"apps", [](PreferencesStore &s) { s.setStringList("apps", {"a", "", "c"}); }, {.asStringList = QStringList{"a", "", "c"}}},
        {"none", [](PreferencesStore &s) { s.setStringList("none", {}); }, {.asStringList = QStringList{}}},
    };
}

void expectRows(const PreferencesStore &store)
{
    for (const TypedRow &row : typedRows()) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_TRUE(store.contains(row.key));
        EXPECT_TRUE(answersOf(store, row.key) == row.expected);
    }
}

TEST(PreferencesStore, EveryTypeReadsBackOnlyAsItself)
{
    QTemporaryDir root;
    JsonPreferencesStore file(root.filePath("prefs.json"));
    InMemoryPreferencesStore memory;
    // Both stores are driven through the base class, so the in-memory one is held to the same
    // contract as the file.
    for (PreferencesStore *store : std::initializer_list<PreferencesStore *>{&file, &memory}) {
        for (const TypedRow &row : typedRows())
            row.set(*store);
        expectRows(*store);
        store->remove("flag");
        EXPECT_FALSE(store->contains("flag"));
        EXPECT_EQ(store->getBool("flag"), std::nullopt);
    }
}

TEST(PreferencesStore, FileKeepsTypesAcrossARestart)
{
    QTemporaryDir root;
    // The "nested" folder does not exist yet, so the store has to create it before its first save.
    const QString path = root.filePath("nested/prefs.json");
    {
        JsonPreferencesStore store(path);
        for (const TypedRow &row : typedRows())
            row.set(store);
    }
    // The first store is already destroyed, so everything read here comes from the file.
    JsonPreferencesStore reopened(path);
    EXPECT_FALSE(reopened.loadError().has_value());
    expectRows(reopened);
}

TEST(PreferencesStore, NonFiniteDecimalIsRefused)
{
    InMemoryPreferencesStore store;
    EXPECT_THROW(store.setDouble("x", std::numeric_limits<double>::quiet_NaN()), StoreError);
    EXPECT_FALSE(store.contains("x"));
}

TEST(PreferencesStore, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // The last row uses QByteArrayLiteral because it keeps the leading zero byte; a plain C string
    // would end there and leave the file empty.
    const std::vector<std::pair<const char *, QByteArray>> rows = {
        {"cut short", R"({"theme": "dark", "count": )"},
        {"not an object", R"(["theme", "dark"])"},
        {"not JSON", QByteArrayLiteral("\x00\x01binary")},
    };
    for (const auto &[name, bytes] : rows) {
        SCOPED_TRACE(name);
        QTemporaryDir root;
        const QString path = root.filePath("prefs.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        JsonPreferencesStore store(path);

        ASSERT_TRUE(store.loadError().has_value());
        EXPECT_TRUE(QString::fromUtf8(store.loadError()->what()).contains(".rejected-")) << store.loadError()->what();
        EXPECT_FALSE(store.contains("theme"));
        // Saving now writes to the original path, which must leave the rejected copy untouched:
        // one file set aside, with the same bytes.
        store.setString("theme", "light");
        const QStringList setAside = QDir(root.path()).entryList({"prefs.json.rejected-*"}, QDir::Files);
        ASSERT_EQ(setAside.size(), 1);
        QFile kept(root.filePath(setAside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes) << "the user's file is kept byte for byte";
        EXPECT_EQ(JsonPreferencesStore(path).getString("theme"), "light");
    }
}

TEST(PreferencesStore, FailedSaveThrowsAndKeepsTheOldValue)
{
    QTemporaryDir root;
    // A regular file stands where the store needs a folder, so the save fails whatever the user's
    // permissions are.
    QFile blocker(root.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    JsonPreferencesStore store(root.filePath("blocker/prefs.json"));

    EXPECT_THROW(store.setInt("count", 1), StoreError);
    // The value must not linger in memory after the failed save, or the program would see a
    // setting that is gone at the next start.
    EXPECT_FALSE(store.contains("count"));
}

}  // namespace
