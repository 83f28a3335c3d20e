/*
 * Pairs the world map's English and Chinese tables, whose keys must match, as views of static
 * arrays.
 */
#include "l10n/texts/world_map_texts.h"

namespace marvu {

namespace {

constexpr TextEntry english[] = {
    {"worldMapHint", "Pinch to zoom, drag to pan. Tap a dot to select."},
    {"worldMapClose", "Close"},
};

constexpr TextEntry chinese[] = {
    {"worldMapHint", "双指缩放，拖动平移，点击节点选择"},
    {"worldMapClose", "关闭"},
};

}  // namespace

TextSection worldMapTexts()
{
    return {english, chinese};
}

}  // namespace marvu
