/*
 * Checks that the title follows the language of the locale: zh gives KestavonVPN with either
 * separator and with any listed script or region, and the other rows, C included, give MARVU.
 */
#include "host_window_title.h"

#include <gtest/gtest.h>

namespace marvu {
namespace {

TEST(HostWindowTitle, ChineseInEveryVariantIsKestavonOtherwiseMarvu)
{
    const struct {
        const char *language;
        const char *title;
    } rows[] = {
        {"zh_CN", "KestavonVPN"}, {"zh_TW", "KestavonVPN"}, {"zh_HK", "KestavonVPN"}, {"zh-Hant-TW", "KestavonVPN"},
        {"en_US", "MARVU"},       {"ja_JP", "MARVU"},       {"C", "MARVU"},           {"ko_KR", "MARVU"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(hostWindowTitle(QLocale(row.language)), row.title) << row.language;
}

}  // namespace
}  // namespace marvu
