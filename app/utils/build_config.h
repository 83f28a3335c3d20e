#pragma once

#include <QString>
#include <QStringList>
#include <QList>

namespace marvu {

struct TrustedSigningKey {
    QString keyId;
    QString spki;  // base64 of the 44-byte Ed25519 SubjectPublicKeyInfo
};

// Wire constants and the backend settings of this build. The settings (base address, mirror bases,
// trusted keys) can be replaced by tests through `override`, and, in a build configured with
// MARVU_ENV_OVERRIDES, by the environment variables read in `fromEnvironment`.
struct BuildConfig {
    int versionCode = 8;
    QString versionName = QStringLiteral("1.0.7");
    QString platform;
    QString distributionChannel = QStringLiteral("direct");
    QString deviceAbi;
    QString defaultBaseUrl;
    QStringList builtInMirrorBases;
    QList<TrustedSigningKey> trustedSigningKeys;
    // What fromEnvironment applied or ignored, one W line of the log each ("MARVU_API_BASE is in
    // effect: …"); the application's start writes them.
    QStringList overrideWarnings;

    // Beside the host program, in a build that allows overrides: {"versionCode": 9, "versionName":
    // "1.0.9"}, the version that install stands for.
    static constexpr const char *versionOverrideFile = "data/version-override.json";

    static BuildConfig builtIn();

    // builtIn() with MARVU_API_BASE, MARVU_MIRROR_BASES (comma separated) and MARVU_TRUSTED_KEYS
    // ("p1=BASE64,s1=BASE64") applied where set, and the version of versionOverrideFile, each with a
    // warning in overrideWarnings, when the build allows it; builtIn() as it is otherwise.
    static BuildConfig fromEnvironment();

    static const BuildConfig &current();
    static void override(const BuildConfig &config);
    static void reset();
};

}  // namespace marvu
