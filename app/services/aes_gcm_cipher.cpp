/*
 * Encrypts and authenticates byte arrays through OpenSSL's EVP interface. seal draws a fresh nonce
 * and joins it with the cipher text and the tag, and open cuts the message at the same fixed
 * offsets. Both pass the key and nonce first, then the associated data, then the payload. A
 * failure to seal throws StoreError, while a message that does not open gives nullopt.
 */
#include "services/aes_gcm_cipher.h"

#include "services/store_error.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace marvu {
namespace {

constexpr int NonceSize = 12;
constexpr int TagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw StoreError("secure store: cannot allocate a cipher context");
    return context;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

QByteArray randomBytes(int count)
{
    QByteArray data(count, Qt::Uninitialized);
    // RAND_bytes returns 1 on success only; otherwise the uninitialized buffer must not be used as
    // a key or nonce.
    if (RAND_bytes(bytes(data), count) != 1)
        throw StoreError("secure store: the system random source failed");
    return data;
}

}  // namespace

AesGcmCipher::AesGcmCipher(QByteArray key) : m_key(std::move(key))
{
    if (m_key.size() != KeySize)
        throw StoreError("secure store: the key has the wrong length");
}

QByteArray AesGcmCipher::randomKey()
{
    return randomBytes(KeySize);
}

QByteArray AesGcmCipher::seal(const QByteArray &plain, const QByteArray &associatedData) const
{
    // GCM needs a different nonce for each message under one key, or both secrecy and the tag's
    // protection are lost.
    const QByteArray nonce = randomBytes(NonceSize);
    QByteArray cipherText(plain.size(), Qt::Uninitialized);
    QByteArray tag(TagSize, Qt::Uninitialized);
    CipherContext context = newContext();
    int length = 0;
    int finalLength = 0;
    // With a null output buffer, EVP_EncryptUpdate takes the bytes as associated data: covered by
    // the tag but not part of the result. The chain stops at the first failing call, and the tag
    // can be read only after the final one.
    const bool sealed =
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(nonce)) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                             static_cast<int>(associatedData.size())) == 1
        && EVP_EncryptUpdate(context.get(), bytes(cipherText), &length, bytes(plain),
                             static_cast<int>(plain.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), bytes(cipherText) + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) == 1;
    if (!sealed)
        throw StoreError("secure store: encryption failed");
    // GCM adds no padding, so 5 plain bytes become 12 + 5 + 16 = 33.
    return nonce + cipherText + tag;
}

std::optional<QByteArray> AesGcmCipher::open(const QByteArray &sealed,
                                             const QByteArray &associatedData) const
{
    // 28 bytes is a sealed empty text, the shortest valid message; the check also keeps the slices
    // below in range.
    if (sealed.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray nonce = sealed.first(NonceSize);
    const QByteArray cipherText = sealed.sliced(NonceSize, sealed.size() - NonceSize - TagSize);
    QByteArray tag = sealed.last(TagSize);
    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    CipherContext context = newContext();
    int length = 0;
    int finalLength = 0;
    // The tag must be set before EVP_DecryptFinal_ex, which compares it. Until that call returns 1
    // the decrypted bytes are unauthenticated and must not leave this method.
    const bool opened =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(nonce)) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                             static_cast<int>(associatedData.size())) == 1
        && EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(cipherText),
                             static_cast<int>(cipherText.size())) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &finalLength) == 1;
    if (!opened)
        return std::nullopt;
    return plain;
}

}  // namespace marvu
