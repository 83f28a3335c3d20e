/*
 * Covers the life of a signed mirror list: reading it from JSON, writing the canonical bytes a
 * signature covers, storing it and verifying it. The throwing reader fromJson is tested for its
 * exact faults, while tryParse turns the same faults into an empty result plus a debug line.
 * Verification comes last and relies on the canonical form set out in the earlier tests, because a
 * signature over differently written bytes must not match.
 */
#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/test_signing_key.h"
#include "models/mirror_config.h"
#include "utils/canonical_json.h"
#include "utils/debug_line.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"

#include <QStringList>

#include <gtest/gtest.h>

using marvu::Json;
using marvu::MirrorConfig;
using marvu::MirrorSignature;
using marvu::test::ScopedTrustedKeys;
using marvu::test::TestSigningKey;

namespace {

MirrorConfig parse(const char *text)
{
    return MirrorConfig::fromJson(Json::parse(text));
}

TEST(MirrorConfig, CanonicalMessageOfTheReferenceList)
{
    // The input has its members in another order, with spaces, an unknown member and a time
    // without fraction. The canonical form has a fixed order, no spaces, milliseconds added, and
    // neither the signature nor the unknown member.
    const MirrorConfig config = parse(R"({"mirrors": ["a/b"], "signature": "", "issuedAt": "2025-01-02T03:04:05Z",
                                          "version": 7, "extra": 1})");
    const QByteArray expected = R"({"version":7,"issuedAt":"2025-01-02T03:04:05.000Z","mirrors":["a/b"]})";
    EXPECT_EQ(expected.size(), 69);
    EXPECT_EQ(config.canonicalMessage(), expected);
}

TEST(MirrorConfig, OffsetTimesAreWrittenInUtc)
{
    // 11:04:05 at +08:00 becomes 03:04:05Z. Six fractional digits stay because the microseconds
    // are not zero; a whole second is written with three.
    EXPECT_EQ(parse(R"({"version":1,"issuedAt":"2025-01-02T11:04:05.123456+08:00","mirrors":[],"signature":""})")
                  .canonicalMessage(),
              R"({"version":1,"issuedAt":"2025-01-02T03:04:05.123456Z","mirrors":[]})");
}

TEST(MirrorConfig, ParseRules)
{
    // Five entries give three signatures: the number and the bare string are skipped, while a
    // missing or null keyId or sig becomes empty text.
    const MirrorConfig config = parse(R"({"version": 3, "issuedAt": "2025-01-02T03:04:05Z", "mirrors": ["x"],
        "signature": "", "signatures": [{"keyId": "p1", "sig": "AA=="}, 5, "s", {"sig": "BB=="}, {"keyId": null}]})");
    const QList<MirrorSignature> expected = {{"p1", "AA=="}, {"", "BB=="}, {"", ""}};
    EXPECT_EQ(config.signatures, expected);
    // A signatures member that is not a list reads as absent instead of failing, and a date
    // without a time is accepted for issuedAt.
    EXPECT_FALSE(parse(R"({"version":3,"issuedAt":"2025-01-02","mirrors":[],"signature":"","signatures":{}})")
                     .signatures);

    // Each text has one fault, paired with the member the error must name. The version must be an
    // integer, so 7.0 fails, and the single signature is required even when a signatures list is
    // present.
    const std::vector<std::pair<const char *, const char *>> typeFaults = {
        {R"({"issuedAt":"2025-01-02T03:04:05Z","mirrors":[],"signature":""})", "mirrorConfig.version"},
        {R"({"version":7.0,"issuedAt":"2025-01-02T03:04:05Z","mirrors":[],"signature":""})", "mirrorConfig.version"},
        {R"({"version":7,"issuedAt":"2025-01-02T03:04:05Z","mirrors":["a",1],"signature":""})", "mirrorConfig.mirrors"},
        {R"({"version":7,"issuedAt":"2025-01-02T03:04:05Z","mirrors":[],"signatures":[{"keyId":"p1","sig":"AA=="}]})",
         "mirrorConfig.signature"},
        {R"({"version":7,"issuedAt":"2025-01-02T03:04:05Z","mirrors":[],"signature":"","signatures":[{"keyId":1}]})",
         "mirrorSignature.keyId"},
    };
    for (const auto &[text, member] : typeFaults) {
        // Caught by hand because the start of the message is checked as well as the type; reaching
        // ADD_FAILURE means nothing was thrown.
        try {
            parse(text);
            ADD_FAILURE() << "parsed " << text;
        } catch (const marvu::JsonTypeError &error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(member)) << error.what();
        }
    }
    // Text that is no time is a format error, not a type error.
    EXPECT_THROW(parse(R"({"version":7,"issuedAt":"yesterday","mirrors":[],"signature":""})"), marvu::JsonFormatError);
}

TEST(MirrorConfig, TryParseRejectsWithADebugLine)
{
    QStringList lines;
    // The callback holds a reference to lines, so lines is declared first and outlives the
    // capture.
    marvu::ScopedDebugLineCapture capture([&](const QString &line) { lines.append(line); });
    for (const char *text : {"not json", "[1,2]", R"({"version":"7"})"})
        EXPECT_FALSE(MirrorConfig::tryParse(QString::fromUtf8(text))) << text;
    ASSERT_EQ(lines.size(), 2);  // a JSON array is simply not a mirror list
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith("[MirrorConfig] tryParse rejected input: ")) << line.toStdString();
}

TEST(MirrorConfig, StoredFormReadsBackToTheSameList)
{
    // The time has an offset and a single fractional digit, so 03:04:05.5+01:00 is stored as
    // 02:04:05.500Z and must still compare equal after reading back.
    MirrorConfig config = parse(R"({"version":9,"issuedAt":"2025-01-02T03:04:05.5+01:00",
        "mirrors":["https://a.example/api/v1","https://b.example/api/v1"],"signature":"QQ==",
        "signatures":[{"keyId":"s1","sig":"Qg=="}]})");
    const QByteArray stored = marvu::canonicalJson(config.toJson());
    EXPECT_EQ(stored, R"({"version":9,"issuedAt":"2025-01-02T02:04:05.500Z","mirrors":["https://a.example/api/v1",)"
                      R"("https://b.example/api/v1"],"signature":"QQ==","signatures":[{"keyId":"s1","sig":"Qg=="}]})");
    EXPECT_EQ(MirrorConfig::tryParse(QString::fromUtf8(stored)), config);

    // An unset list is left out of the stored form, not written as null or as an empty list.
    config.signatures.reset();
    EXPECT_FALSE(config.toJson().contains("signatures"));
}

// Gives each test two fresh keys, trusted under the ids p1 and s1. Members are initialised in
// declaration order, so both keys must stay above trusted, whose initialiser reads their public
// halves.
class SignedMirrorConfig : public testing::Test {
protected:
    TestSigningKey p1;
    TestSigningKey s1;
    ScopedTrustedKeys trusted{{{QStringLiteral("p1"), p1.spkiBase64()}, {QStringLiteral("s1"), s1.spkiBase64()}}};

    // Leaves the single signature empty, so only the list entry can make the document verify. The
    // two-argument arg() fills both places in one pass, so text inserted for %1 is not searched
    // for %2.
    static QString document(const QString &keyId, const QString &sig)
    {
        return QStringLiteral(R"({"version":7,"issuedAt":"2025-01-02T03:04:05Z","mirrors":["a/b"],)"
                              R"("signature":"","signatures":[{"keyId":"%1","sig":"%2"}]})")
            .arg(keyId, sig);
    }
};

TEST_F(SignedMirrorConfig, VerifiesOnlyOverTheCanonicalBytes)
{
    const QByteArray canonical = R"({"version":7,"issuedAt":"2025-01-02T03:04:05.000Z","mirrors":["a/b"]})";
    // Differs from the canonical bytes just by the missing .000, which is how the document itself
    // writes the time. Signing the text as received is therefore not enough.
    const QByteArray unnormalised = R"({"version":7,"issuedAt":"2025-01-02T03:04:05Z","mirrors":["a/b"]})";
    EXPECT_TRUE(MirrorConfig::tryParse(document("s1", s1.sign(canonical)))->verify());
    EXPECT_FALSE(MirrorConfig::tryParse(document("s1", s1.sign(unnormalised)))->verify());

    // Starts from a list signature that does not verify, then removes the list so that the single
    // signature alone decides the result.
    MirrorConfig legacyOnly = *MirrorConfig::tryParse(document("s1", s1.sign(unnormalised)));
    legacyOnly.signatures.reset();
    legacyOnly.signature = p1.sign(canonical);
    EXPECT_TRUE(legacyOnly.verify());
    // Changing the mirrors after signing changes the canonical bytes, so the signature that
    // matched a moment ago no longer does.
    legacyOnly.mirrors.append(QStringLiteral("https://evil.example/api/v1"));
    EXPECT_FALSE(legacyOnly.verify());
}

}  // namespace
