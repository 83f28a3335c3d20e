#include "services/system/qml_share_sheet.h"

#include <gtest/gtest.h>

namespace marvu {
namespace {

struct FilterCase {
    const char *fileName;
    const char *filter;
};

class ShareSheetFilter : public testing::TestWithParam<FilterCase> {};

// The save dialog offers the file's own type, never another one (a diagnostic bundle is no picture).
TEST_P(ShareSheetFilter, NamesTheFilesWholeSuffix)
{
    EXPECT_EQ(QmlShareSheet::fileTypeFilter(QString::fromUtf8(GetParam().fileName)).toStdString(), GetParam().filter);
}

INSTANTIATE_TEST_SUITE_P(Files, ShareSheetFilter,
                         testing::Values(FilterCase{"marvu_invite.png", "PNG (*.png)"},
                                         FilterCase{"diagnostic-1797500000000.json.gz", "JSON.GZ (*.json.gz)"},
                                         FilterCase{"README", ""}));

}  // namespace
}  // namespace marvu
