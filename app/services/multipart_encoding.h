#pragma once

#include "services/multipart_body.h"

namespace marvu {

struct EncodedMultipart {
    QByteArray contentType;  // "multipart/form-data; boundary=..."
    QByteArray bytes;
};

// The body as multipart/form-data under a fresh random boundary. Names and file names are quoted
// the way browsers do, so no value can end its header field.
EncodedMultipart encodeMultipart(const MultipartBody &body);

}  // namespace marvu
