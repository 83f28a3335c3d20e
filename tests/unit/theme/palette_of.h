#pragma once

#include "theme/app_palette.h"
#include "theme/app_theme.h"

namespace marvu::test {

// The brand colours a theme carries beside its Material scheme.
inline const AppPalette &paletteOf(const AppTheme &theme)
{
    return *theme.extension<AppPalette>();
}

}  // namespace marvu::test
