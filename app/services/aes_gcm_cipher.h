#pragma once

#include <QByteArray>

#include <optional>

namespace marvu {

// AES-256-GCM with a random 96-bit nonce per message. A sealed message is nonce, cipher text and
// tag, in that order; opening fails on any change to it or to the associated data.
class AesGcmCipher {
public:
    static constexpr qsizetype KeySize = 32;

    // Throws StoreError unless the key is KeySize bytes.
    explicit AesGcmCipher(QByteArray key);

    static QByteArray randomKey();

    QByteArray seal(const QByteArray &plain, const QByteArray &associatedData) const;
    // None when the message is not authentic under this key.
    std::optional<QByteArray> open(const QByteArray &sealed, const QByteArray &associatedData) const;

private:
    QByteArray m_key;
};

}  // namespace marvu
