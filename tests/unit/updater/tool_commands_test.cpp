/*
 * Pins the exact command lines built for bsdtar and rsync, and the text by which they are shown in
 * the log. The order of the arguments is part of the check.
 */
#include "tool_commands.h"

#include <gtest/gtest.h>

TEST(ToolCommands, ExtractionAndListing)
{
    const marvu::ProcessSpec extract = marvu::BuildTarCommand("/opt/marvu/.updates/payload.zip", "/opt/marvu/.updates/staging");
    EXPECT_EQ(extract.program, "/usr/bin/bsdtar");
    EXPECT_EQ(extract.arguments, (std::vector<std::string>{"-xf", "/opt/marvu/.updates/payload.zip", "--no-same-owner",
                                                            "--no-same-permissions", "-C", "/opt/marvu/.updates/staging"}));
    EXPECT_TRUE(extract.outputFile.empty());

    // The listing names an output file because its text is read back later, whereas the extraction
    // has none.
    const marvu::ProcessSpec list = marvu::BuildTarListCommand("/a/payload.zip", "/a/payload.list");
    EXPECT_EQ(list.arguments, (std::vector<std::string>{"-tf", "/a/payload.zip"}));
    EXPECT_EQ(list.outputFile, "/a/payload.list");
}

TEST(ToolCommands, MirrorKeepsTheInstallerAndTheUpdatesFolder)
{
    // The staging folder lies inside the target, so without the exclusion of .updates/ the
    // --delete option would remove the very files being copied. The slash after the source makes
    // rsync copy the folder's contents and not the folder itself, and "--" ends the options.
    const marvu::ProcessSpec mirror = marvu::BuildMirrorCommand("/opt/marvu/.updates/staging", "/opt/marvu");
    EXPECT_EQ(mirror.program, "/usr/bin/rsync");
    EXPECT_EQ(mirror.arguments, (std::vector<std::string>{"-a", "--no-owner", "--no-group", "--checksum", "--delete",
                                                           "--exclude=updater",
                                                           "--exclude=.updates/", "--", "/opt/marvu/.updates/staging/",
                                                           "/opt/marvu/"}));
}

TEST(ToolCommands, DisplayQuotesTheProgramAlwaysAndArgumentsWhenNeeded)
{
    EXPECT_EQ(marvu::DisplayCommandLine(marvu::BuildTarCommand("/opt/marvu/.updates/payload.zip", "/opt/marvu/.updates/staging")),
              R"("/usr/bin/bsdtar" -xf /opt/marvu/.updates/payload.zip --no-same-owner --no-same-permissions )"
              R"(-C /opt/marvu/.updates/staging)");
    // Only the two paths with a space gain quotes; the other arguments stay bare.
    EXPECT_EQ(marvu::DisplayCommandLine(marvu::BuildTarCommand("/home/a b/.updates/payload.zip", "/home/a b/.updates/staging")),
              R"("/usr/bin/bsdtar" -xf "/home/a b/.updates/payload.zip" --no-same-owner --no-same-permissions )"
              R"(-C "/home/a b/.updates/staging")");
}
