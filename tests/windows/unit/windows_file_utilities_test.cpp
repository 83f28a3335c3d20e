/*
 * Tests the Windows behaviour of the shared file helpers on real files: removing trees, copying
 * without overwriting, appending, replacing and creating private folders. Each test works in its
 * own temporary folder, which goes away with its contents at the end of the test. Refused
 * operations are followed by a look at the disk, to show that they changed nothing.
 */
#include "windows_test_folder.h"
#include "update_test_files.h"

#include "platform/file_utilities.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using marvu::testing::ReadFile;
using marvu::testing::WriteFile;

TEST(WindowsRemoveTree, RemovesReadOnlyContentsAndAnswersWhetherTheFolderIsGone)
{
    const marvu::testing::WindowsTestFolder folder;
    const fs::path tree = folder.path() / "tree";
    fs::create_directories(tree / "a/b");
    WriteFile(tree / "a/b/locked", "x");
    ::SetFileAttributesW((tree / "a/b/locked").c_str(), FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW((tree / "a").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    WriteFile(folder.path() / "file", "x");

    // The read-only marks on the file and on a folder above it must not stop the removal.
    EXPECT_TRUE(marvu::RemoveTree(tree));
    EXPECT_FALSE(fs::exists(tree));
    // The answer tells whether the folder is gone, so a missing one counts as success. A plain
    // file is refused and stays.
    EXPECT_TRUE(marvu::RemoveTree(folder.path() / "missing"));
    EXPECT_FALSE(marvu::RemoveTree(folder.path() / "file"));
    EXPECT_TRUE(fs::exists(folder.path() / "file"));
}

TEST(WindowsFileUtilities, CopyToNewFileRefusesAnExistingDestination)
{
    const marvu::testing::WindowsTestFolder folder;
    WriteFile(folder.path() / "source", std::string(200000, 's'));
    WriteFile(folder.path() / "taken", "planted");

    marvu::CopyToNewFile(folder.path() / "source", folder.path() / "copy");
    EXPECT_EQ(ReadFile(folder.path() / "copy"), std::string(200000, 's'));
    // The destination must be new: an existing file causes an exception and keeps its contents.
    EXPECT_THROW(marvu::CopyToNewFile(folder.path() / "source", folder.path() / "taken"), std::system_error);
    EXPECT_EQ(ReadFile(folder.path() / "taken"), "planted");
    EXPECT_THROW(marvu::CopyToNewFile(folder.path() / "missing", folder.path() / "other"), std::system_error);
    // A missing source must not leave an empty destination behind.
    EXPECT_FALSE(fs::exists(folder.path() / "other"));
}

TEST(WindowsFileUtilities, AppendsAndReplacesWholeContents)
{
    const marvu::testing::WindowsTestFolder folder;
    const fs::path file = folder.path() / u8"\u66f4\u65b0.log";
    // The first append also creates the file.
    marvu::AppendToFile(file, "one\n");
    marvu::AppendToFile(file, "two\n");
    EXPECT_EQ(ReadFile(file), "one\ntwo\n");
    // The new text has 5 characters against 8 before, so a leftover tail would show.
    marvu::ReplaceFileContents(file, "three");
    EXPECT_EQ(ReadFile(file), "three");
}

TEST(WindowsFileUtilities, PrivateFolderAndFileSystemRoots)
{
    const marvu::testing::WindowsTestFolder folder;
    // The result is false on success and true on an error.
    EXPECT_FALSE(marvu::CreatePrivateFolder(folder.path() / "private"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "private"));
    // A folder that already exists is accepted, whereas a missing parent, tried next, is an error
    // and is not created.
    EXPECT_FALSE(marvu::CreatePrivateFolder(folder.path() / "private"));
    EXPECT_TRUE(marvu::CreatePrivateFolder(folder.path() / "missing/private"));

    // A root is recognised with either kind of slash.
    EXPECT_TRUE(marvu::IsFileSystemRoot("C:\\"));
    EXPECT_TRUE(marvu::IsFileSystemRoot("C:/"));
    EXPECT_FALSE(marvu::IsFileSystemRoot(folder.path()));
    EXPECT_FALSE(marvu::IsFileSystemRoot("C:\\windows"));
}
