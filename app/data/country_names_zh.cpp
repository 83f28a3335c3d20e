/*
 * Holds a compiled-in table from country code to Chinese name and returns a read-only view of it,
 * which country_lookup.cpp searches by halving.
 */
#include "data/country_names_zh.h"

#include <array>

namespace marvu {

namespace {

// Keep the codes ascending, or the binary search misses rows. The size must equal the row count: a
// larger one would leave rows of null pointers at the end.
constexpr std::array<CountryNameRow, 47> rows{{
    {"AE", "阿联酋"},
    {"AR", "阿根廷"},
    {"AT", "奥地利"},
    {"AU", "澳大利亚"},
    {"BE", "比利时"},
    {"BR", "巴西"},
    {"CA", "加拿大"},
    {"CH", "瑞士"},
    {"CN", "中国大陆"},
    {"CZ", "捷克"},
    {"DE", "德国"},
    {"DK", "丹麦"},
    {"EG", "埃及"},
    {"ES", "西班牙"},
    {"FI", "芬兰"},
    {"FR", "法国"},
    {"GB", "英国"},
    {"HK", "中国香港"},
    {"ID", "印度尼西亚"},
    {"IE", "爱尔兰"},
    {"IL", "以色列"},
    {"IN", "印度"},
    {"IT", "意大利"},
    {"JP", "日本"},
    {"KR", "韩国"},
    {"KZ", "哈萨克斯坦"},
    {"MO", "中国澳门"},
    {"MX", "墨西哥"},
    {"MY", "马来西亚"},
    {"NL", "荷兰"},
    {"NO", "挪威"},
    {"NZ", "新西兰"},
    {"PH", "菲律宾"},
    {"PL", "波兰"},
    {"PT", "葡萄牙"},
    {"RO", "罗马尼亚"},
    {"RU", "俄罗斯"},
    {"SA", "沙特阿拉伯"},
    {"SE", "瑞典"},
    {"SG", "新加坡"},
    {"TH", "泰国"},
    {"TR", "土耳其"},
    {"TW", "中国台湾"},
    {"UA", "乌克兰"},
    {"US", "美国"},
    {"VN", "越南"},
    {"ZA", "南非"},
}};

}  // namespace

std::span<const CountryNameRow> countryNamesZh()
{
    // The array has static storage, so the span stays valid after the call.
    return rows;
}

}  // namespace marvu
