/*
 * Reads a pasted mirror list, trying the code as plain JSON first and as base64 second.
 */
#include "models/mirror_recovery_code.h"

#include <QStringDecoder>

namespace marvu {

std::optional<MirrorConfig> mirrorConfigFromRecoveryCode(const QString &code)
{
    if (std::optional<MirrorConfig> config = MirrorConfig::tryParse(code))
        return config;
    QString base64 = code;
    base64.replace(u'-', u'+').replace(u'_', u'/');
    // Restores dropped padding: a code of 10 characters gets two "=" to reach 12.
    while (base64.size() % 4 != 0)
        base64.append(u'=');
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*bytes);
    // Without this check, invalid UTF-8 would go on to the parser as replacement characters.
    if (utf8.hasError())
        return std::nullopt;
    return MirrorConfig::tryParse(text);
}

}  // namespace marvu
