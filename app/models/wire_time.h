#pragma once

#include "utils/iso_time.h"
#include "utils/json_reader.h"

#include <optional>

namespace marvu {

// Reads of ISO-8601 time members (see IsoTime::parse).
// Required: an absent or null member, a member that is not text, or a text that is no time throws.
IsoTime requiredTime(const JsonReader &reader, const char *key, const QString &context);
// Optional: absent or null gives none; a member that is not text, or a text that is no time, throws.
std::optional<IsoTime> optionalTime(const JsonReader &reader, const char *key, const QString &context);
// Lenient: absent, null or a text that is no time gives none; a member that is not text throws.
std::optional<IsoTime> lenientTime(const JsonReader &reader, const char *key);

}  // namespace marvu
