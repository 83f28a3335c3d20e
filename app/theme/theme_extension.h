#pragma once

#include <memory>

namespace marvu {

// An extra set of values a theme carries beside its colour scheme. While the theme animates between
// two themes, each extension is blended with its counterpart of the other theme.
class ThemeExtension {
public:
    virtual ~ThemeExtension() = default;

    // The blend at fraction t (0 gives this extension, 1 the other); an other of a different kind
    // leaves this extension unchanged.
    virtual std::shared_ptr<const ThemeExtension> lerp(const ThemeExtension *other, double t) const = 0;
};

}  // namespace marvu
