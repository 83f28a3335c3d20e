/*
 * Implements the text-keyed map and the debug printing of channel values. Entries sit in a vector
 * that only insert adds to, so each key occurs once and lookups scan linearly. Construction from a
 * list builds on insert and equality on find, while printing calls itself for the items of nested
 * lists and maps.
 */
#include "embedding/channel_value.h"

#include <algorithm>

namespace marvu {

ChannelMap::ChannelMap(std::initializer_list<ChannelMapEntry> entries)
{
    // Going through insert settles repeated keys: {a: 1, b: 2, a: 3} becomes {a: 3, b: 2}, with
    // the first position and the last value.
    for (const ChannelMapEntry &entry : entries)
        insert(entry.key, entry.value);
}

void ChannelMap::insert(const QString &key, ChannelValue value)
{
    auto existing = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&key](const ChannelMapEntry &entry) { return entry.key == key; });
    if (existing != m_entries.end())
        existing->value = std::move(value);
    else
        m_entries.push_back({key, std::move(value)});
}

const ChannelValue *ChannelMap::find(const QString &key) const
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&key](const ChannelMapEntry &entry) { return entry.key == key; });
    // The pointer leads into the vector, so it must not be kept across an insert, which may move
    // the entries.
    return found == m_entries.end() ? nullptr : &found->value;
}

qsizetype ChannelMap::size() const
{
    return static_cast<qsizetype>(m_entries.size());
}

bool ChannelMap::isEmpty() const
{
    return m_entries.empty();
}

const std::vector<ChannelMapEntry> &ChannelMap::entries() const
{
    return m_entries;
}

bool ChannelMap::operator==(const ChannelMap &other) const
{
    if (size() != other.size())
        return false;
    // With equal sizes and unique keys, checking one direction is enough: {a, b} against {a, c}
    // fails at b. Values must match in kind as well as in number.
    return std::all_of(m_entries.begin(), m_entries.end(), [&other](const ChannelMapEntry &entry) {
        const ChannelValue *theirs = other.find(entry.key);
        return theirs && *theirs == entry.value;
    });
}

QDebug operator<<(QDebug debug, const ChannelValue &value)
{
    // Puts the caller's spacing and format settings back on return.
    QDebugStateSaver saver(debug);
    debug.nospace();
    switch (value.kind()) {
    case ChannelValue::Kind::null:
        debug << "null";
        break;
    case ChannelValue::Kind::boolean:
        debug << (*value.asBool() ? "true" : "false");
        break;
    // Numbers carry their kind, so that int32(5) and int64(5), which are unequal, also print
    // differently.
    case ChannelValue::Kind::int32:
        debug << "int32(" << *value.asInt32() << ')';
        break;
    case ChannelValue::Kind::int64:
        debug << "int64(" << *value.asInt64() << ')';
        break;
    case ChannelValue::Kind::float64:
        debug << "double(" << *value.asDouble() << ')';
        break;
    case ChannelValue::Kind::text:
        debug << *value.asText();
        break;
    case ChannelValue::Kind::list: {
        debug << '[';
        const ChannelList &items = *value.asList();
        for (std::size_t i = 0; i < items.size(); ++i)
            debug << (i ? ", " : "") << items[i];
        debug << ']';
        break;
    }
    case ChannelValue::Kind::map: {
        debug << '{';
        bool first = true;
        for (const ChannelMapEntry &entry : value.asMap()->entries()) {
            debug << (first ? "" : ", ") << entry.key << ": " << entry.value;
            first = false;
        }
        debug << '}';
        break;
    }
    }
    return debug;
}

}  // namespace marvu
