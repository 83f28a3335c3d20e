/*
 * Checks which signatures verifyEd25519Multi() accepts for a message. The verifier takes no keys
 * as arguments: ScopedTrustedKeys sets the trusted ones for as long as it lives. One valid
 * signature, legacy or keyed, is enough, whatever the others are. Captured debug lines tell a
 * signature that does not match from one whose text cannot be decoded.
 */
#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/test_signing_key.h"
#include "utils/debug_line.h"
#include "utils/ed25519_verify.h"

#include <QStringList>

#include <gtest/gtest.h>

using marvu::KeyedSignature;
using marvu::test::ScopedTrustedKeys;
using marvu::test::TestSigningKey;

namespace {

struct Case {
    const char *name;
    // Carries no key id, so either trusted key may match it.
    std::optional<QString> legacy;
    QList<KeyedSignature> keyed;
    bool verifies;
    // Set where the signature text is not Base64. A wrong signature, or one of the wrong length,
    // is refused without a log line.
    bool logsException = false;
};

class VerifyEd25519Multi : public testing::Test {
protected:
    const QByteArray message = QByteArrayLiteral(R"({"version":7})");
    TestSigningKey p1;
    TestSigningKey s1;
    TestSigningKey outsider;
    // Must stay below p1 and s1: members are initialised in the order declared, and this one reads
    // their public keys.
    ScopedTrustedKeys trusted{{{QStringLiteral("p1"), p1.spkiBase64()}, {QStringLiteral("s1"), s1.spkiBase64()}}};

    // Gives valid Base64 of the wanted decoded length, so a row fails for its length and not for
    // its decoding. An Ed25519 signature has 64 bytes.
    QString bySize(qsizetype bytes) const { return QString::fromLatin1(QByteArray(bytes, '\x01').toBase64()); }
};

TEST_F(VerifyEd25519Multi, Matrix)
{
    const QString byP1 = p1.sign(message);
    const QString byS1 = s1.sign(message);
    // A known key id binds the signature to that key: one made by p1 fails under "s1", yet passes
    // as legacy. An unknown or empty id falls back to trying both keys.
    const std::vector<Case> cases = {
        {"legacy by p1", byP1, {}, true},
        {"legacy by s1", byS1, {}, true},
        {"nothing", std::nullopt, {}, false},
        {"empty legacy", QString(), {}, false},
        {"legacy by an outsider", outsider.sign(message), {}, false},
        {"legacy over another message", p1.sign("other"), {}, false},
        {"keyed s1 made by p1", std::nullopt, {{"s1", byP1}}, false},
        {"keyed s1 made by p1, also as legacy", byP1, {{"s1", byP1}}, true},
        {"unknown key id tries both keys", std::nullopt, {{"k9", byS1}}, true},
        {"empty key id tries both keys", std::nullopt, {{"", byP1}}, true},
        {"invalid next to valid", std::nullopt, {{"p1", byS1}, {"s1", byS1}}, true},
        {"63-byte signature", std::nullopt, {{"p1", bySize(63)}}, false},
        {"65-byte signature", std::nullopt, {{"p1", bySize(65)}}, false},
        {"signature not base64", std::nullopt, {{"p1", "@@not base64@@"}}, false, true},
        {"legacy not base64", "!!!!", {}, false, true},
    };
    for (const Case &row : cases) {
        QStringList lines;
        // A new capture and list for each row keep one row's lines from counting against the next.
        marvu::ScopedDebugLineCapture capture([&](const QString &line) { lines.append(line); });
        EXPECT_EQ(marvu::verifyEd25519Multi(message, row.legacy, row.keyed), row.verifies) << row.name;
        if (row.logsException) {
            ASSERT_FALSE(lines.isEmpty()) << row.name;
            EXPECT_TRUE(lines.first().startsWith("[ed25519] verify exception: ")) << row.name;
        } else {
            EXPECT_TRUE(lines.isEmpty()) << row.name << ": " << lines.join('|').toStdString();
        }
    }
}

TEST(VerifyEd25519Keys, KeyFormsAndPlainEd25519)
{
    const TestSigningKey key;
    const QByteArray message("mirrors");
    const QString signature = key.sign(message);
    // The key may be SPKI or the bare 32 bytes. Message and signature stay the same, so the key's
    // form alone decides each row.
    const std::vector<std::pair<QString, bool>> keys = {
        {key.spkiBase64(), true},
        {key.rawPublicKeyBase64(), true},
        {QString(), false},
        {QString::fromLatin1(QByteArray(31, '\x02').toBase64()), false},
    };
    for (const auto &[spki, verifies] : keys) {
        ScopedTrustedKeys trusted({{QStringLiteral("p1"), spki}});
        EXPECT_EQ(marvu::verifyEd25519Multi(message, signature, {}), verifies) << spki.toStdString();
    }

    // RFC 8032, test 1: the empty message.
    ScopedTrustedKeys rfcKey({{QStringLiteral("p1"), QString::fromLatin1(QByteArray::fromHex(
        "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a").toBase64())}});
    // Published values catch a mistake that the test signer and the verifier might share. They
    // also show that an empty message is verified, not refused.
    const QString rfcSignature = QString::fromLatin1(QByteArray::fromHex(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b")
        .toBase64());
    EXPECT_TRUE(marvu::verifyEd25519Multi(QByteArray(), rfcSignature, {}));
}

}  // namespace
