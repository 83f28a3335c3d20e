#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/test_signing_key.h"
#include "models/app_update_manifest.h"
#include "support/qstring_printer.h"
#include "utils/json_type_error.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

AppUpdateManifest read(const char *json)
{
    return AppUpdateManifest::fromJson(Json::parse(json));
}

TEST(AppUpdateManifestTest, AnActionOtherThanExactlyForceOrOptionalIsNoOfferWhateverElseIsThere)
{
    for (const char *json : {R"({"action":"force","versionCode":9})", R"({"versionCode":9,"mirrors":["http://m"]})",
                             R"({"action":"NONE"})", R"({"action":null,"channel":5})",
                             R"({"action":"LATER","versionCode":"nine"})"}) {
        const AppUpdateManifest manifest = read(json);
        EXPECT_EQ(manifest.action, UpdateAction::none) << json;
        EXPECT_FALSE(manifest.versionCode) << json;
        EXPECT_TRUE(manifest.mirrors.isEmpty()) << json;
    }
    EXPECT_EQ(read(R"({"action":"FORCE"})").action, UpdateAction::force);
    EXPECT_EQ(read(R"({"action":"OPTIONAL"})").action, UpdateAction::optional);
}

TEST(AppUpdateManifestTest, MembersOfTheWrongTypeMakeTheReadThrow)
{
    for (const char *json : {R"({"action":5})", R"({"action":"FORCE","channel":1})",
                             R"({"action":"FORCE","versionCode":"9"})", R"({"action":"FORCE","versionCode":9.5})",
                             R"({"action":"FORCE","sha256":12})", R"({"action":"FORCE","releaseNotesEn":[]})",
                             R"({"action":"FORCE","signatures":[{"keyId":1,"sig":"x"}]})",
                             R"({"action":"FORCE","signatures":[{"keyId":"p1","sig":false}]})", R"([])"}) {
        EXPECT_THROW(read(json), JsonTypeError) << json;
    }
}

TEST(AppUpdateManifestTest, SizeIsReadFromHowItIsWritten)
{
    struct Case {
        const char *size;
        std::optional<qint64> expected;
    };
    for (const Case &c : {Case{"123", 123}, Case{R"("4567")", 4567}, Case{R"("12a")", std::nullopt},
                          Case{"12.0", std::nullopt}, Case{"1e3", std::nullopt}, Case{"[1]", std::nullopt},
                          Case{"null", std::nullopt}, Case{R"("")", std::nullopt}}) {
        const std::string json = std::string(R"({"action":"OPTIONAL","sizeBytes":)") + c.size + "}";
        EXPECT_EQ(AppUpdateManifest::fromJson(Json::parse(json)).sizeBytes, c.expected) << c.size;
    }
}

TEST(AppUpdateManifestTest, ListsKeepWhatFitsAndOtherMembersFallBackQuietly)
{
    const AppUpdateManifest manifest = read(R"({"action":"FORCE","channel":"play_store","versionCode":9,
        "mirrors":["http://a/p.zip",1,null,"http://b/p.zip"],
        "signatures":[{"keyId":"p1","sig":"AA=="},"junk",{"sig":"BB=="},{"keyId":null}],
        "releasedAt":"not a time","releaseNotesZh":"修复","reason":"faulty"})");
    EXPECT_EQ(manifest.channel, UpdateChannel::playStore);
    EXPECT_EQ(manifest.mirrors, QStringList({"http://a/p.zip", "http://b/p.zip"}));
    EXPECT_EQ(manifest.signatures, QList<KeyedSignature>({{"p1", "AA=="}, {"", "BB=="}, {"", ""}}));
    EXPECT_FALSE(manifest.releasedAt);
    EXPECT_EQ(manifest.releaseNotesEn, "");
    EXPECT_EQ(manifest.releaseNotesZh, "修复");
    EXPECT_EQ(read(R"({"action":"FORCE","channel":"app_store"})").channel, UpdateChannel::appStore);
    EXPECT_EQ(read(R"({"action":"FORCE","channel":"APP_STORE"})").channel, UpdateChannel::direct);
    EXPECT_TRUE(read(R"({"action":"FORCE","releasedAt":"2026-01-02T03:04:05Z"})").releasedAt);
    EXPECT_TRUE(read(R"({"action":"FORCE","mirrors":"http://a"})").mirrors.isEmpty());
}

TEST(AppUpdateManifestTest, OnlyTheVersionCodeAndDigestAreSigned)
{
    const AppUpdateManifest abc = read(R"({"action":"FORCE","versionCode":9,"sha256":"abc"})");
    EXPECT_EQ(abc.manifestCanonicalBytes(), QByteArray(R"({"versionCode":9,"sha256":"abc"})"));
    EXPECT_EQ(abc.manifestCanonicalBytes().size(), 32);
    const AppUpdateManifest other = read(R"({"action":"OPTIONAL","versionCode":9,"sha256":"abc",
        "mirrors":["http://elsewhere"],"releaseNotesEn":"x","storeUrl":"https://s"})");
    EXPECT_EQ(other.manifestCanonicalBytes(), abc.manifestCanonicalBytes());
}

class ManifestSignatureTest : public testing::Test {
protected:
    AppUpdateManifest signedBy(const TestSigningKey &key, const QString &keyId, bool keyed = true,
                               const QString &sha = QStringLiteral("abc")) const
    {
        AppUpdateManifest manifest;
        manifest.action = UpdateAction::force;
        manifest.versionCode = 9;
        manifest.sha256 = sha;
        const QString signature =
            key.sign(QByteArrayLiteral(R"({"versionCode":9,"sha256":")") + sha.toUtf8() + QByteArrayLiteral("\"}"));
        if (keyed)
            manifest.signatures = {{keyId, signature}};
        else
            manifest.signature = signature;
        return manifest;
    }

    TestSigningKey m_primary;
    TestSigningKey m_secondary;
    TestSigningKey m_stranger;
    ScopedTrustedKeys m_trusted{{{"p1", m_primary.spkiBase64()}, {"s1", m_secondary.spkiBase64()}}};
};

TEST_F(ManifestSignatureTest, ASignatureOfEitherTrustedKeyVerifies)
{
    EXPECT_TRUE(signedBy(m_primary, "p1").verifySignature());
    EXPECT_TRUE(signedBy(m_secondary, "s1").verifySignature());
    EXPECT_TRUE(signedBy(m_secondary, "", false).verifySignature());
    EXPECT_TRUE(signedBy(m_primary, "", false).verifySignature());
    // An unknown key id is tried against both keys.
    EXPECT_TRUE(signedBy(m_secondary, "k9").verifySignature());
    EXPECT_FALSE(signedBy(m_stranger, "p1").verifySignature());
    EXPECT_FALSE(signedBy(m_stranger, "", false).verifySignature());
}

TEST_F(ManifestSignatureTest, MissingPartsAndMalformedSignaturesFailWithoutThrowing)
{
    AppUpdateManifest manifest = signedBy(m_primary, "p1", true, "");
    EXPECT_FALSE(manifest.verifySignature());
    manifest = signedBy(m_primary, "p1");
    manifest.versionCode.reset();
    EXPECT_FALSE(manifest.verifySignature());
    manifest = signedBy(m_primary, "p1");
    manifest.sha256.reset();
    EXPECT_FALSE(manifest.verifySignature());
    manifest = signedBy(m_primary, "p1");
    manifest.signatures.clear();
    EXPECT_FALSE(manifest.verifySignature());
    for (const QString &bad : {QStringLiteral("not base64!"), QString(QByteArray(63, 'x').toBase64()), QString()}) {
        manifest.signatures = {{"p1", bad}};
        manifest.signature = bad;
        EXPECT_FALSE(manifest.verifySignature()) << bad.toStdString();
    }
    // The digest is compared as signed: another case is another message.
    manifest = signedBy(m_primary, "p1");
    manifest.sha256 = QStringLiteral("ABC");
    EXPECT_FALSE(manifest.verifySignature());
}

}  // namespace
