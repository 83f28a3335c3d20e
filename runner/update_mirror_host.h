#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marvu {

// The host part of an update mirror's address: the text after the first "://" up to the first "/", "?",
// "#" or ":". None when the text is shorter than 3 bytes, has no "://" or no host after it. Anything
// between "://" and the end of the host, user information included, goes to the resolver unchanged.
std::optional<std::string> updateMirrorHost(std::string_view url);

}  // namespace marvu
