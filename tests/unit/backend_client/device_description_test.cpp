/*
 * Checks how a Windows product name, display version and build number become a device description,
 * with the build deciding between 10 and 11 in the name.
 */
#include "services/device_description.h"

#include <gtest/gtest.h>

using marvu::DeviceDescription;

namespace {

TEST(DeviceDescription, WindowsElevenIsNamedByItsBuildNotItsRegistryName)
{
    struct Row {
        QString productName;
        QString displayVersion;
        int build;
        DeviceDescription expected;
    };
    // The switch lies between builds 21999 and 22000: below it the name is kept, from it on 10
    // becomes 11 and the edition suffix stays. The Server row, below the switch, keeps its name,
    // and its empty version leaves two spaces.
    const std::vector<Row> rows = {
        {"Windows 10 Pro", "22H2", 19045, {"Windows 10 Pro", "Windows 22H2 (build 19045)"}},
        {"Windows 10 Pro", "21H2", 21999, {"Windows 10 Pro", "Windows 21H2 (build 21999)"}},
        {"Windows 10 Pro", "21H2", 22000, {"Windows 11 Pro", "Windows 21H2 (build 22000)"}},
        {"Windows 10 Enterprise LTSC", "23H2", 22631, {"Windows 11 Enterprise LTSC", "Windows 23H2 (build 22631)"}},
        {"Windows Server 2022", "", 20348, {"Windows Server 2022", "Windows  (build 20348)"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DeviceDescription::windows(row.productName, row.displayVersion, row.build), row.expected)
            << row.productName.toStdString() << " " << row.build;
}

}  // namespace
