/*
 * Appends a JSON line to a file for each request passed to record(). bodyJson() picks the form of
 * the body from its content type, and formJson() lists the parts of an upload. A body that cannot
 * be read is logged as null, so a malformed request still gets its line.
 */
#include "tools/demo_backend/demo_request_log.h"

#include "utils/json.h"

#include <stdexcept>

namespace marvu::demo {
namespace {

// An upload as the names of its parts: the text of a text field, the file name and size of a file.
Json formJson(const fake::RecordedRequest &request)
{
    Json parts = Json::array();
    for (const fake::FormPart &part : request.multipartParts()) {
        Json entry{{"name", part.name.toStdString()}};
        // A part without a file name is a plain form field. For a file just the size is kept,
        // which keeps binary data out of the log.
        if (part.fileName.isEmpty()) {
            entry["text"] = part.data.toStdString();
        } else {
            entry["file"] = part.fileName.toStdString();
            entry["size"] = part.data.size();
        }
        parts.push_back(entry);
    }
    return Json{{"parts", parts}};
}

Json bodyJson(const fake::RecordedRequest &request)
{
    if (request.body.isEmpty())
        return nullptr;
    if (request.header("Content-Type").startsWith("multipart/form-data")) {
        try {
            return formJson(request);
        } catch (const std::exception &) {
            return nullptr;
        }
    }
    try {
        return parseJson(request.body, QStringLiteral("the request body"));
    } catch (const std::exception &) {
        return nullptr;
    }
}

}  // namespace

DemoRequestLog::DemoRequestLog(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot open the request log " + path.toStdString() + ": "
                                 + m_file.errorString().toStdString());
}

void DemoRequestLog::record(const fake::RecordedRequest &request, int status)
{
    const Json line{{"method", request.method.toStdString()},
                    {"path", request.path.toStdString()},
                    {"query", request.query.toString(QUrl::FullyEncoded).toStdString()},
                    {"status", status},
                    {"body", bodyJson(request)}};
    // dump() without an indent escapes line breaks inside strings, so the newline added here is
    // the one that ends the record.
    const std::string text = line.dump() + '\n';
    m_file.write(text.data(), qint64(text.size()));
    // Flushed at once, so a test can read the line while the backend is still running.
    m_file.flush();
}

}  // namespace marvu::demo
