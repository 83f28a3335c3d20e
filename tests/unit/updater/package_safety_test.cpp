/*
 * Checks the two guards around unpacking: one reads the names in an archive listing, the other
 * walks the unpacked folder. Both return the first offending entry found, or no value when there
 * is none.
 */
#include "package_safety.h"

#include "update_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(FindUnsafeArchiveEntry, AbsoluteNamesAndParentComponents)
{
    // Only a component that is exactly ".." counts, so "data/..x", "..." and "x.." pass, while
    // "data/.." is refused although it does not leave the folder. A carriage return at the end of
    // a line is not part of the name.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"marvu\ndata/\ndata/app.so\nxray\ntun2socks\n", std::nullopt},
        {"./marvu\ndata/..x\n...\nx..\n", std::nullopt},
        {"marvu\n../evil\n", "../evil"},
        {"data/../../evil", "data/../../evil"},
        {"data/..\n", "data/.."},
        {"marvu\n/etc/cron.d/x\n", "/etc/cron.d/x"},
        {"marvu\r\n../evil\r\n", "../evil"},
        {"", std::nullopt},
    };
    for (const auto &[listing, unsafe] : cases)
        EXPECT_EQ(marvu::FindUnsafeArchiveEntry(listing), unsafe) << listing;
}

TEST(FindNonPlainEntry, OnlyFoldersAndSingleNamedFilesPass)
{
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    const auto prepare = [&](const std::string &name) {
        const fs::path staging = root / name;
        fs::create_directories(staging / "data");
        marvu::testing::WriteFile(staging / "marvu", "host");
        marvu::testing::WriteFile(staging / "data/app.so", "app");
        return staging;
    };

    // This has to come before the hard link below, which gives plain/marvu a second name as well.
    EXPECT_EQ(marvu::FindNonPlainEntry(prepare("plain")), std::nullopt);

    fs::create_symlink("/etc", prepare("symlink") / "data/link");
    EXPECT_EQ(marvu::FindNonPlainEntry(root / "symlink"), "data/link");

    ASSERT_EQ(::mkfifo((prepare("fifo") / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(marvu::FindNonPlainEntry(root / "fifo"), "pipe");

    // The file's other name lies outside the searched folder, so the entry must be recognised
    // without its twin being seen.
    fs::create_hard_link(root / "plain/marvu", prepare("hardlink") / "data/second-name");
    EXPECT_TRUE(marvu::FindNonPlainEntry(root / "hardlink").has_value());
}
