/*
 * Pins the built-in client settings and the two ways to replace them: variables read by
 * fromEnvironment(), and an override that current() returns until reset(). Wire values are written
 * out as literals, so changing one fails here until the test is changed with it. The environment
 * and the override outlive a test, so the tests that set them also put them back.
 */
#include "utils/build_config.h"

#include <QByteArray>

#include <gtest/gtest.h>

using marvu::BuildConfig;

TEST(BuildConfig, WireConstantsAndTrustedKeyShape)
{
    const BuildConfig config = BuildConfig::builtIn();
    EXPECT_EQ(config.versionCode, 8);
    EXPECT_EQ(config.versionName, "1.0.7");
    EXPECT_EQ(config.distributionChannel, "direct");
    EXPECT_EQ(config.platform, "linux");
    EXPECT_EQ(config.deviceAbi, "linux-amd64");
    ASSERT_EQ(config.trustedSigningKeys.size(), 2);
    EXPECT_EQ(config.trustedSigningKeys[0].keyId, "p1");
    EXPECT_EQ(config.trustedSigningKeys[1].keyId, "s1");
    for (const auto &key : config.trustedSigningKeys) {
        // An Ed25519 key in SPKI form is a 12-byte DER header and a 32-byte key. Those 44 bytes
        // take 15 Base64 groups of 4, hence 60 characters.
        EXPECT_EQ(key.spki.size(), 60);
        const QByteArray der = QByteArray::fromBase64(key.spki.toLatin1());
        ASSERT_EQ(der.size(), 44);
        EXPECT_EQ(der.left(12).toHex(), "302a300506032b6570032100");
    }
}

// Only a build configured for development or tests lets the environment choose the backend, and
// then says so in a warning for the log.
TEST(BuildConfig, EnvironmentReplacesBackendSettingsOnlyWhereTheBuildAllowsIt)
{
    qputenv("MARVU_API_BASE", "http://127.0.0.1:8080/api/v1");
    qputenv("MARVU_TRUSTED_KEYS", "p1=AAAA=,s1=BBBB");
    const BuildConfig config = BuildConfig::fromEnvironment();
    // Unset before the checks, since a failed ASSERT returns at once and would leave the variables
    // to later tests. The config already holds what it read.
    qunsetenv("MARVU_API_BASE");
    qunsetenv("MARVU_TRUSTED_KEYS");
    const QString warnings = config.overrideWarnings.join(QLatin1Char('\n'));

    if (!MARVU_ENV_OVERRIDES_BUILT) {
        EXPECT_EQ(config.defaultBaseUrl, BuildConfig::builtIn().defaultBaseUrl);
        EXPECT_EQ(config.trustedSigningKeys[0].spki, BuildConfig::builtIn().trustedSigningKeys[0].spki);
        EXPECT_FALSE(warnings.contains(u"MARVU_API_BASE"));
        return;
    }
    EXPECT_EQ(config.defaultBaseUrl, "http://127.0.0.1:8080/api/v1");
    // The API base alone also replaces the built-in mirrors when no mirror variable is set.
    EXPECT_EQ(config.builtInMirrorBases, QStringList{"http://127.0.0.1:8080/api/v1"});
    ASSERT_EQ(config.trustedSigningKeys.size(), 2);
    // Id and key are split at the first '=', so the one that ends the key stays in it.
    EXPECT_EQ(config.trustedSigningKeys[0].spki, "AAAA=");
    EXPECT_EQ(config.trustedSigningKeys[1].keyId, "s1");
    EXPECT_TRUE(warnings.contains(u"MARVU_API_BASE is in effect: http://127.0.0.1:8080/api/v1")) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(u"MARVU_TRUSTED_KEYS is in effect: ")) << warnings.toStdString();
    EXPECT_FALSE(warnings.contains(u"MARVU_MIRROR_BASES")) << "not set, so not in effect";
}

TEST(BuildConfig, OverrideAndReset)
{
    BuildConfig custom = BuildConfig::builtIn();
    custom.defaultBaseUrl = QStringLiteral("http://127.0.0.2:1/api/v1");
    BuildConfig::override(custom);
    EXPECT_EQ(BuildConfig::current().defaultBaseUrl, "http://127.0.0.2:1/api/v1");
    BuildConfig::reset();
    EXPECT_NE(BuildConfig::current().defaultBaseUrl, "http://127.0.0.2:1/api/v1");
}
