/*
 * Builds the whole body in memory, part by part in list order, and returns it with the content
 * type that names its boundary.
 */
#include "services/multipart_encoding.h"

#include <QUuid>

namespace marvu {
namespace {

QByteArray dispositionValue(const QByteArray &value)
{
    QByteArray escaped = value;
    // The name a"b comes out as "a%22b", outer quotes included.
    escaped.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + escaped + '"';
}

}  // namespace

EncodedMultipart encodeMultipart(const MultipartBody &body)
{
    const QByteArray boundary = "marvu-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray bytes;
    for (const MultipartPart &part : body.parts) {
        bytes += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + dispositionValue(part.name);
        if (!part.fileName.isEmpty())
            bytes += "; filename=" + dispositionValue(part.fileName.toUtf8());
        bytes += "\r\n";
        if (!part.contentType.isEmpty())
            bytes += "Content-Type: " + part.contentType + "\r\n";
        // The line break after the data belongs to the next delimiter, not to the part's content.
        bytes += "\r\n" + part.data + "\r\n";
    }
    // A body without parts consists of this closing delimiter alone.
    bytes += "--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=" + boundary, bytes};
}

}  // namespace marvu
