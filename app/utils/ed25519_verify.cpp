/*
 * Tries signatures against the configured trusted keys and stops at the first pair that verifies.
 * Each attempt decodes key and signature from base64, checks their sizes and passes the raw bytes
 * to OpenSSL. Input that fails on the way makes just that attempt false, so the loops go on to the
 * next pair.
 */
#include "utils/ed25519_verify.h"

#include "utils/build_config.h"
#include "utils/debug_line.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace marvu {
namespace {

constexpr qsizetype publicKeySize = 32;
constexpr qsizetype signatureSize = 64;

// Thrown by the helpers below and caught in verifyOne, so it ends one attempt and not the whole
// search.
class VerifyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QByteArray decodeBase64(const QString &text, const char *what)
{
    // Without the abort option Qt skips illegal characters and returns whatever the rest decodes
    // to. Characters outside Latin-1 become "?", which is refused too.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw VerifyError(std::string(what) + " is not base64");
    return *decoded;
}

std::string openSslError(const char *step)
{
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return std::string(step) + ": " + text;
}

bool verifyEd25519(const QByteArray &message, const QByteArray &publicKey, const QByteArray &signature)
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        throw VerifyError(openSslError("malformed key"));
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 hashes the message itself; OpenSSL accepts no
    // separate digest for it.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        throw VerifyError(openSslError("verifier set-up"));
    // Only 1 means valid; 0 and negative results both count as a failed signature.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size()))
        == 1;
}

// One signature with one key. The key text is base64 of either a SubjectPublicKeyInfo or a bare key:
// the key is its last 32 bytes.
bool verifyOne(const QByteArray &message, const QString &keyText, const QString &signatureText)
{
    if (keyText.isEmpty())
        return false;
    bool valid = false;
    try {
        const QByteArray key = decodeBase64(keyText, "key");
        // Checked before right(), which returns the whole array when it is shorter than asked. A
        // 44-byte SubjectPublicKeyInfo loses its 12-byte header here, and a bare 32-byte key
        // passes unchanged.
        if (key.size() < publicKeySize)
            return false;
        const QByteArray signature = decodeBase64(signatureText, "signature");
        if (signature.size() != signatureSize)
            return false;
        valid = verifyEd25519(message, key.right(publicKeySize), signature);
    } catch (const VerifyError &error) {
        debugLine(QStringLiteral("[ed25519] verify exception: ") + QString::fromStdString(error.what()));
    }
    // A failed verification can leave entries in the thread's OpenSSL error queue, where a later,
    // unrelated call would report them as its own.
    ERR_clear_error();
    return valid;
}

}  // namespace

bool verifyEd25519Multi(const QByteArray &message, const std::optional<QString> &legacySignature,
                        const QList<KeyedSignature> &signatures)
{
    const QList<TrustedSigningKey> &trusted = BuildConfig::current().trustedSigningKeys;
    for (const KeyedSignature &signature : signatures) {
        QList<TrustedSigningKey> candidates;
        for (const TrustedSigningKey &key : trusted) {
            if (key.keyId == signature.keyId)
                candidates.append(key);
        }
        // The id only chooses which keys to try first-hand; a matching id proves nothing until the
        // signature verifies.
        if (candidates.isEmpty())
            candidates = trusted;
        for (const TrustedSigningKey &key : candidates) {
            if (verifyOne(message, key.spki, signature.sig))
                return true;
        }
    }
    // Reached also when keyed signatures were present but none verified.
    if (legacySignature && !legacySignature->isEmpty()) {
        for (const TrustedSigningKey &key : trusted) {
            if (verifyOne(message, key.spki, *legacySignature))
                return true;
        }
    }
    return false;
}

}  // namespace marvu
