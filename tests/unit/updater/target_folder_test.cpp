/*
 * Checks which folders are accepted as an installation, using real folders under a temporary root.
 * The folder must exist and hold the host program as a file, and it must not be the root of a file
 * system.
 */
#include "target_folder.h"

#include "update_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(IsInstallFolder, NeedsTheHostAndNoFileSystemRoot)
{
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    fs::create_directories(root / "install");
    marvu::testing::WriteFile(root / "install/marvu", "host");
    fs::create_directories(root / "empty");
    // A folder that merely has the host's name must not pass for the program.
    fs::create_directories(root / "folder-as-host/marvu");

    EXPECT_TRUE(marvu::IsInstallFolder(root / "install", root / "install/marvu"));
    EXPECT_FALSE(marvu::IsInstallFolder(root / "empty", root / "empty/marvu"));
    EXPECT_FALSE(marvu::IsInstallFolder(root / "folder-as-host", root / "folder-as-host/marvu"));
    EXPECT_FALSE(marvu::IsInstallFolder(root / "missing", root / "missing/marvu"));
    // A root is refused even where it holds a host program.
    EXPECT_FALSE(marvu::IsInstallFolder("/", root / "install/marvu"));
}
