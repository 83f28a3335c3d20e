/*
 * Pairs the English and Chinese tables of a single text, which must share its key.
 */
#include "l10n/texts/engine_texts.h"

namespace marvu {

namespace {

constexpr TextEntry english[] = {
    {"serverNoneAvailable", "No servers available"},
};

constexpr TextEntry chinese[] = {
    {"serverNoneAvailable", "暂无可用服务器"},
};

}  // namespace

TextSection engineTexts()
{
    return {english, chinese};
}

}  // namespace marvu
