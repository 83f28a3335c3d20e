#pragma once

#include "services/http_cancellation.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace marvu {

// Downloads update packages from outside mirrors: a plain GET without any token or application
// header, asking for the bytes as stored (identity encoding) so that a range resumes and a digest
// checks the very bytes of the package. The answer is streamed into the file, never held whole.
// No time-out: a download runs until it ends or its cancellation fires.
class PackageDownloadClient {
public:
    // Bytes received so far and the answer's length; no length when the answer has none or is
    // compressed.
    using ProgressCallback = std::function<void(qint64 received, std::optional<qint64> total)>;

    PackageDownloadClient();
    ~PackageDownloadClient();
    PackageDownloadClient(const PackageDownloadClient &) = delete;
    PackageDownloadClient &operator=(const PackageDownloadClient &) = delete;

    // GET `url` into `file`. With `rangeFrom` above 0 it asks for the bytes from there on; a 206
    // answer is appended to the file, any other 2xx answer replaces it. Returns the status. Throws
    // for a scheme other than http and https, a status outside 2xx, a failed transfer or write
    // (HttpError, HttpErrorKind::Canceled once cancelled). What was written stays in the file.
    QCoro::Task<int> download(QUrl url, QString file, qint64 rangeFrom, std::shared_ptr<HttpCancellation> cancellation,
                              ProgressCallback onProgress);

private:
    std::shared_ptr<QNetworkAccessManager> m_manager;
};

}  // namespace marvu
