#pragma once

#include "fixtures/fake_backend/recorded_request.h"

#include <QFile>
#include <QString>

namespace marvu::demo {

// Writes each answered request as one JSON line, {"method", "path", "query", "status", "body"}, to a
// file, so that tests driving the client can see what it asked: the body is the request's JSON, or for
// a multipart upload {"parts": [{"name", "text"} or {"name", "file", "size"}]}, else null. For the
// demo's own loopback traffic only.
class DemoRequestLog {
public:
    // Opens the file for appending; throws std::runtime_error naming the file when it cannot.
    explicit DemoRequestLog(const QString &path);

    void record(const fake::RecordedRequest &request, int status);

private:
    QFile m_file;
};

}  // namespace marvu::demo
