#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace marvu {

// One part of a multipart/form-data body: a text field when `fileName` is empty, else a file.
struct MultipartPart {
    QByteArray name;
    QByteArray data;
    QString fileName;
    QByteArray contentType;

    static MultipartPart field(QByteArray name, QByteArray value) { return {std::move(name), std::move(value), {}, {}}; }
    static MultipartPart file(QByteArray name, QString fileName, QByteArray contentType, QByteArray data)
    {
        return {std::move(name), std::move(data), std::move(fileName), std::move(contentType)};
    }
};

// A multipart/form-data body; the client adds the boundary and the length.
struct MultipartBody {
    QList<MultipartPart> parts;
};

}  // namespace marvu
