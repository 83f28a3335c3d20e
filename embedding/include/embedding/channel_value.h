#pragma once

#include <QDebug>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <initializer_list>
#include <variant>
#include <vector>

namespace marvu {

class ChannelValue;
struct ChannelMapEntry;
using ChannelList = std::vector<ChannelValue>;

// A map with text keys. It keeps the order in which keys were first inserted, because callers on the
// other side may read the keys in order; equality ignores the order.
// ChannelMap and ChannelValue live in one header because each contains the other.
class ChannelMap {
public:
    ChannelMap() = default;
    ChannelMap(std::initializer_list<ChannelMapEntry> entries);
    // Defined below ChannelMapEntry: a vector's members need its element type complete, and clang
    // instantiates them where they are defined.
    ChannelMap(const ChannelMap &other);
    ChannelMap(ChannelMap &&other) noexcept;
    ChannelMap &operator=(const ChannelMap &other);
    ChannelMap &operator=(ChannelMap &&other) noexcept;
    ~ChannelMap();

    // Stores value under key, replacing an earlier value of the same key in place.
    void insert(const QString &key, ChannelValue value);
    // The value under key, or nullptr when the key is missing.
    const ChannelValue *find(const QString &key) const;

    qsizetype size() const;
    bool isEmpty() const;
    const std::vector<ChannelMapEntry> &entries() const;

    bool operator==(const ChannelMap &other) const;

private:
    std::vector<ChannelMapEntry> m_entries;
};

// The one value type that crosses a channel: null, bool, 32-bit int, 64-bit int, double, text, list or
// map with text keys. Kinds never convert into each other: an int32 is not an int64, and a number is
// never a text. Each accessor returns nullptr unless the value is of exactly that kind.
class ChannelValue {
public:
    enum class Kind { null, boolean, int32, int64, float64, text, list, map };

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(bool value) : m_value(value) {}
    ChannelValue(qint32 value) : m_value(value) {}
    ChannelValue(qint64 value) : m_value(value) {}
    ChannelValue(double value) : m_value(value) {}
    ChannelValue(QString value) : m_value(std::move(value)) {}
    // Without this a string literal would silently become a bool.
    ChannelValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    ChannelValue(ChannelList value) : m_value(std::move(value)) {}
    ChannelValue(ChannelMap value) : m_value(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::null; }

    const bool *asBool() const { return std::get_if<bool>(&m_value); }
    const qint32 *asInt32() const { return std::get_if<qint32>(&m_value); }
    const qint64 *asInt64() const { return std::get_if<qint64>(&m_value); }
    const double *asDouble() const { return std::get_if<double>(&m_value); }
    const QString *asText() const { return std::get_if<QString>(&m_value); }
    const ChannelList *asList() const { return std::get_if<ChannelList>(&m_value); }
    const ChannelMap *asMap() const { return std::get_if<ChannelMap>(&m_value); }

    bool operator==(const ChannelValue &other) const { return m_value == other.m_value; }

private:
    // The order of the alternatives is the order of Kind.
    std::variant<std::monostate, bool, qint32, qint64, double, QString, ChannelList, ChannelMap> m_value;
};

struct ChannelMapEntry {
    QString key;
    ChannelValue value;

    bool operator==(const ChannelMapEntry &other) const = default;
};

inline ChannelMap::ChannelMap(const ChannelMap &other) = default;
inline ChannelMap::ChannelMap(ChannelMap &&other) noexcept = default;
inline ChannelMap &ChannelMap::operator=(const ChannelMap &other) = default;
inline ChannelMap &ChannelMap::operator=(ChannelMap &&other) noexcept = default;
inline ChannelMap::~ChannelMap() = default;

QDebug operator<<(QDebug debug, const ChannelValue &value);

}  // namespace marvu
