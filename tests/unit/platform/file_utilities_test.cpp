/*
 * Exercises the file helpers on a real temporary folder, mainly around links, existing files and
 * permissions. The tests build a small tree, call a helper, then look at the result and often at a
 * bystander file that must be unchanged. Failures come in three shapes: RemoveTree returns false,
 * the folder helpers return an error code, and the copy and write helpers throw std::system_error,
 * which errorOf turns into a number to compare with errno values.
 */
#include "update_test_files.h"

#include "platform/file_utilities.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using marvu::testing::ReadFile;
using marvu::testing::WriteFile;

namespace {

// The test framework builds a new fixture for each test, so each starts in an empty folder, which
// QTemporaryDir deletes afterwards.
class FileUtilities : public ::testing::Test {
protected:
    fs::path path(const std::string &name) const { return fs::path(m_folder.path().toStdString()) / name; }

private:
    QTemporaryDir m_folder;
};

// Returns 0 when nothing is thrown, so an operation that wrongly succeeds can't match an expected
// errno value. Exceptions of other kinds pass through and fail the test.
int errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const std::system_error &error) {
        return error.code().value();
    }
    return 0;
}

}  // namespace

TEST_F(FileUtilities, RemoveTreeDeletesEverythingBelowWithoutFollowingLinks)
{
    const fs::path outside = path("outside");
    fs::create_directories(outside);
    WriteFile(outside / "keep.txt", "keep");

    const fs::path tree = path("tree");
    fs::create_directories(tree / "a/b");
    WriteFile(tree / "a/b/file", "x");
    WriteFile(tree / "read-only", "x");
    fs::permissions(tree / "read-only", fs::perms::owner_read);
    fs::create_directory_symlink(outside, tree / "a/link-to-outside");
    fs::create_symlink(outside / "keep.txt", tree / "file-link");
    // Without the write bit on a/b, an ordinary user can't unlink the file inside until the
    // removal restores it. This comes last because the file could not be created afterwards.
    fs::permissions(tree / "a/b", fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_TRUE(marvu::RemoveTree(tree));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
}

TEST_F(FileUtilities, RemoveTreeOnOtherPaths)
{
    // A missing path counts as already removed, while a plain file is refused and stays in place.
    EXPECT_TRUE(marvu::RemoveTree(path("missing")));

    WriteFile(path("file"), "x");
    EXPECT_FALSE(marvu::RemoveTree(path("file")));
    EXPECT_TRUE(fs::exists(path("file")));

    fs::create_directory(path("target"));
    WriteFile(path("target/inside"), "x");
    fs::create_directory_symlink(path("target"), path("link"));
    EXPECT_TRUE(marvu::RemoveTree(path("link")));
    // exists() on the path alone would follow the link; symlink_status looks at the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("link"))));
    EXPECT_TRUE(fs::exists(path("target/inside")));
}

TEST_F(FileUtilities, CopyToNewFileCopiesIntoAPrivateFile)
{
    // The bytes run through all 256 values, zero included, before they repeat, so a copy that
    // stops early, at a zero byte or after one buffer would differ.
    std::string contents(300000, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>(i * 7);
    WriteFile(path("source"), contents);

    marvu::CopyToNewFile(path("source"), path("copy"));
    EXPECT_EQ(ReadFile(path("copy")), contents);
    EXPECT_EQ(fs::status(path("copy")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileUtilities, CopyToNewFileRefusesWhatItMustNotTouch)
{
    WriteFile(path("source"), "new");
    WriteFile(path("existing"), "old");
    WriteFile(path("victim"), "victim");
    fs::create_symlink(path("victim"), path("planted-link"));
    fs::create_symlink(path("nowhere"), path("dangling-link"));
    // Opening a FIFO for reading normally blocks until a writer comes, so the copy must recognise
    // it and report EINVAL rather than hang.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);

    EXPECT_EQ(errorOf([&] { marvu::CopyToNewFile(path("source"), path("existing")); }), EEXIST);
    EXPECT_EQ(ReadFile(path("existing")), "old");
    EXPECT_EQ(errorOf([&] { marvu::CopyToNewFile(path("source"), path("planted-link")); }), EEXIST);
    // A dangling link counts as existing too. Creating through it would make the file "nowhere",
    // which is checked below.
    EXPECT_EQ(errorOf([&] { marvu::CopyToNewFile(path("source"), path("dangling-link")); }), EEXIST);
    EXPECT_EQ(ReadFile(path("victim")), "victim");
    EXPECT_FALSE(fs::exists(path("nowhere")));
    EXPECT_EQ(errorOf([&] { marvu::CopyToNewFile(path("missing"), path("copy")); }), ENOENT);
    EXPECT_EQ(errorOf([&] { marvu::CopyToNewFile(path("fifo"), path("copy")); }), EINVAL);
    // A source that is missing or refused must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(path("copy")));
}

TEST_F(FileUtilities, AppendAndReplaceNeverWriteThroughALink)
{
    marvu::AppendToFile(path("log"), "one\n");
    marvu::AppendToFile(path("log"), "two\n");
    EXPECT_EQ(ReadFile(path("log")), "one\ntwo\n");

    marvu::ReplaceFileContents(path("verdict"), "first");
    // The second text is shorter on purpose: without truncation the file would read "2ndst".
    marvu::ReplaceFileContents(path("verdict"), "2nd");
    EXPECT_EQ(ReadFile(path("verdict")), "2nd");

    WriteFile(path("victim"), "victim");
    fs::create_symlink(path("victim"), path("link"));
    // ELOOP is what open reports when O_NOFOLLOW meets a link as the last part of the path.
    EXPECT_EQ(errorOf([&] { marvu::AppendToFile(path("link"), "x"); }), ELOOP);
    EXPECT_EQ(errorOf([&] { marvu::ReplaceFileContents(path("link"), "x"); }), ELOOP);
    EXPECT_EQ(ReadFile(path("victim")), "victim");
}

TEST_F(FileUtilities, CreatePrivateFolder)
{
    // False means no error. An existing folder is accepted on the second call, a plain file in its
    // place gives EEXIST, and a missing parent is not created but gives ENOENT.
    EXPECT_FALSE(marvu::CreatePrivateFolder(path("updates")));
    EXPECT_EQ(fs::status(path("updates")).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(marvu::CreatePrivateFolder(path("updates")));
    WriteFile(path("file"), "x");
    EXPECT_EQ(marvu::CreatePrivateFolder(path("file")).value(), EEXIST);
    EXPECT_EQ(marvu::CreatePrivateFolder(path("missing/updates")).value(), ENOENT);
}

TEST_F(FileUtilities, KeepFolderPrivateNarrowsAnOpenFolderAndLeavesALinkAlone)
{
    fs::create_directory(path("data"));
    // Starts at 0755 and must end at 0700; a folder that is missing is created with 0700 as well.
    fs::permissions(path("data"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                      | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_FALSE(marvu::KeepFolderPrivate(path("data")));
    EXPECT_EQ(fs::status(path("data")).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(marvu::KeepFolderPrivate(path("fresh")));
    EXPECT_EQ(fs::status(path("fresh")).permissions(), fs::perms::owner_all);

    fs::create_directory(path("elsewhere"));
    fs::permissions(path("elsewhere"), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory_symlink(path("elsewhere"), path("link"));
    // True is an error here. Changing the mode through the link would narrow its target, so
    // "elsewhere" must still have 0705.
    EXPECT_TRUE(marvu::KeepFolderPrivate(path("link")));
    EXPECT_EQ(fs::status(path("elsewhere")).permissions(),
              fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
}

TEST_F(FileUtilities, FileSystemRoots)
{
    EXPECT_TRUE(marvu::IsFileSystemRoot("/"));
    // The path is judged by where it leads, so this one is "/" again. /proc counts because a file
    // system of its own is mounted there.
    EXPECT_TRUE(marvu::IsFileSystemRoot("/tmp/.."));
    EXPECT_TRUE(marvu::IsFileSystemRoot("/proc"));
    fs::create_directory(path("install"));
    EXPECT_FALSE(marvu::IsFileSystemRoot(path("install")));
    EXPECT_FALSE(marvu::IsFileSystemRoot(path("missing")));
}
