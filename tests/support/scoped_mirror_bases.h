#pragma once

#include "utils/build_config.h"

#include <QStringList>

namespace marvu::test {

// Replaces the built-in mirror bases (and the default base, by the first of them) while it lives.
// Like ScopedTrustedKeys it starts from the current configuration and resets it when it ends, so
// the two can be used together in either order.
class ScopedMirrorBases {
public:
    explicit ScopedMirrorBases(const QStringList &bases)
    {
        BuildConfig config = BuildConfig::current();
        config.builtInMirrorBases = bases;
        if (!bases.isEmpty())
            config.defaultBaseUrl = bases.first();
        BuildConfig::override(config);
    }
    ~ScopedMirrorBases() { BuildConfig::reset(); }
    ScopedMirrorBases(const ScopedMirrorBases &) = delete;
    ScopedMirrorBases &operator=(const ScopedMirrorBases &) = delete;
};

}  // namespace marvu::test
