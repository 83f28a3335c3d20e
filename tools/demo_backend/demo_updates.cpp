// The self-update side of the demo backend: the signed offer (signed in and anonymous), the
// outcome report, and the package download with ranges.

#include "tools/demo_backend/demo_backend.h"

#include "install_layout.h"
#include "models/app_update_manifest.h"
#include "tools/demo_backend/demo_reply.h"
#include "utils/build_config.h"
#include "zip_writer.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace marvu::demo {
namespace {

using Reply = fake::FakeReply;

// updateManifestJson puts this same path behind the origin as the mirror address, so the address
// offered and the route that serves the zip can't drift apart.
const QString PackagePath = QStringLiteral("/downloads/marvu-9.zip");

// The range's first byte for "bytes=<n>-"; none for no range or another form.
std::optional<qint64> rangeStart(const QByteArray &header)
{
    // Only an open-ended range passes: "bytes=5-9" and "bytes=-500" don't end with a dash, so they
    // count as no range and the caller sends the whole package.
    if (!header.startsWith("bytes=") || !header.endsWith('-'))
        return std::nullopt;
    bool ok = false;
    // Cuts the 6 characters of the prefix and the closing dash: "bytes=1024-" has 11 characters,
    // so mid(6, 4) leaves "1024". A list such as "bytes=0-4,10-" leaves "0-4,10", which doesn't
    // parse, and "bytes=-" leaves nothing, which doesn't parse either.
    const qint64 start = header.mid(6, header.size() - 7).toLongLong(&ok);
    return ok && start >= 0 ? std::optional(start) : std::nullopt;
}

// The install folder packed as the installer expects it: the files it requires, everything else
// below the folder, and the offered version in place of any the folder stood for. Throws
// std::runtime_error naming what is missing.
QByteArray packInstallFolder(const QString &installFolder)
{
    const QString versionFile = QString::fromLatin1(BuildConfig::versionOverrideFile);
    // Runs before anything is packed, so an incomplete folder stops with the name of the missing
    // entry instead of giving a package the installer can't use.
    for (const std::string &entry : RequiredStagingFiles()) {
        if (!QFileInfo::exists(installFolder + u'/' + QString::fromStdString(entry)))
            throw std::runtime_error("the install folder " + installFolder.toStdString() + " has no " + entry);
    }
    testing::ZipWriter zip;
    QDirIterator files(installFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = QDir(installFolder).relativeFilePath(path);
        // Names are relative to the folder, so only a version file at its top level matches. It
        // has to be left out because a new one is added under the same name after the loop, and
        // the archive would otherwise hold two.
        if (name.startsWith(u".updates/") || name == versionFile)
            continue;  // the installer's own files, the version this install stood for
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read " + path).toStdString());
        // The entry's mode is the only place the executable bit survives, since the archive gets
        // just a name, the bytes and this number.
        const bool executable = QFileInfo(path).isExecutable();
        zip.addFile(name.toStdString(), file.readAll().toStdString(), executable ? 0755 : 0644);
    }
    // Uses the same constants as the manifest, so the installed package stands for the version
    // that was offered.
    const Json version{{"versionCode", DemoUpdateOffer::versionCode}, {"versionName", DemoUpdateOffer::versionName}};
    zip.addFile(versionFile.toStdString(), version.dump(), 0644);
    return QByteArray::fromStdString(zip.bytes());
}

}  // namespace

DemoUpdateOffer::Kind demoUpdateOfferKind(const QString &name)
{
    // An empty name has to pass, because main hands over the environment variable's value and that
    // is empty when the variable is unset. The comparison is case-sensitive: "Force" throws.
    if (name.isEmpty() || name == u"none")
        return DemoUpdateOffer::Kind::none;
    if (name == u"optional")
        return DemoUpdateOffer::Kind::optional;
    if (name == u"force")
        return DemoUpdateOffer::Kind::force;
    throw std::invalid_argument(("the update offer is none, optional or force, not " + name).toStdString());
}

void DemoBackend::offerUpdate(DemoUpdateOffer::Kind kind, const QString &installFolder)
{
    m_update.kind = kind;
    // Without an offer the folder is never looked at, so its path may be empty.
    if (kind == DemoUpdateOffer::Kind::none)
        return;
    // Packed once and kept in memory: the digest, the size in the manifest and every download come
    // from these same bytes, even if the folder changes later.
    m_update.package = packInstallFolder(installFolder);
    m_update.sha256 = QString::fromLatin1(QCryptographicHash::hash(m_update.package, QCryptographicHash::Sha256).toHex());
}

void DemoBackend::installUpdateRoutes()
{
    route("GET", "/app-version/manifest", &DemoBackend::updateManifest);
    route("GET", "/app-version/manifest/anonymous", &DemoBackend::anonymousUpdateManifest);
    route("POST", "/app-version/health-ping", &DemoBackend::healthPing);
    routeAt("GET", PackagePath, [this](const Request &request) { return updatePackage(request); });
}

Json DemoBackend::updateManifestJson(const Request &request) const
{
    // A missing or non-numeric versionCode parses as 0 and so gets the offer. A build at 8 is
    // offered the update, one at 9 or above gets NONE.
    const qint64 running = request.query.queryItemValue(QStringLiteral("versionCode")).toLongLong();
    if (m_update.kind == DemoUpdateOffer::Kind::none || running >= DemoUpdateOffer::versionCode)
        return Json{{"action", "NONE"}};
    // The signature is made over the canonical bytes of this object, while the client reads the
    // version code and digest from the JSON below. Both must hold the same values, or the
    // signature no longer fits the answer.
    AppUpdateManifest manifest;
    manifest.versionCode = DemoUpdateOffer::versionCode;
    manifest.sha256 = m_update.sha256;
    const QString mirror = m_origin + PackagePath;
    // The kind decides two fields together: force gives "FORCE" with the reason "below_minimum",
    // optional gives "OPTIONAL" with a null reason.
    return Json{{"action", m_update.kind == DemoUpdateOffer::Kind::force ? "FORCE" : "OPTIONAL"},
                {"channel", "direct"},
                {"versionCode", DemoUpdateOffer::versionCode},
                {"versionName", DemoUpdateOffer::versionName},
                {"sha256", m_update.sha256.toStdString()},
                {"sizeBytes", m_update.package.size()},
                {"mirrors", Json::array({mirror.toStdString()})},
                {"releaseNotesEn", "- Faster connects\n- A clearer server list"},
                {"releaseNotesZh", "- 连接更快\n- 服务器列表更清晰"},
                {"releasedAt", "2026-12-01T08:00:00Z"},
                {"reason", m_update.kind == DemoUpdateOffer::Kind::force ? Json("below_minimum") : Json(nullptr)},
                {"signatures", Json::array({Json{{"keyId", "p1"},
                                                 {"sig", m_signingKey.sign(manifest.manifestCanonicalBytes()).toStdString()}}})}};
}

Reply DemoBackend::updateManifest(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    // Checked per account and before the version, so an account that has reported gets NONE
    // whatever versionCode it sends, while other accounts still see the offer.
    if (m_update.reportedBy.contains(session->accountId))
        return jsonReply(200, Json{{"action", "NONE"}});
    return jsonReply(200, updateManifestJson(request));
}

Reply DemoBackend::anonymousUpdateManifest(const Request &request)
{
    // Any report ends the anonymous offer: the relaunched build is still the running one.
    if (!m_update.reportedBy.isEmpty())
        return jsonReply(200, Json{{"action", "NONE"}});
    return jsonReply(200, updateManifestJson(request));
}

Reply DemoBackend::healthPing(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    // The request body isn't read: a ping from a signed-in account is itself the report. Repeating
    // it changes nothing, as the set holds each account once.
    m_update.reportedBy.insert(session->accountId);
    return jsonReply(200, Json{{"ok", true}});
}

Reply DemoBackend::updatePackage(const Request &request)
{
    // Empty until offerUpdate has packed a folder, so a backend started without an offer answers
    // 404 here.
    if (m_update.package.isEmpty())
        return messageReply(404, "No package is offered");
    const HttpHeaders headers{{"Content-Type", "application/zip"}, {"Accept-Ranges", "bytes"}};
    if (const std::optional<qint64> start = rangeStart(request.header("Range"))) {
        // Positions count from 0, so with 1000 bytes a start of 999 still returns one byte and
        // 1000 is already past the end.
        if (*start >= m_update.package.size())
            return Reply{Reply::Action::Respond, 416, headers, {}, {}};
        HttpHeaders partial = headers;
        // The end position in Content-Range is inclusive, hence the size minus one: resuming 1000
        // bytes at 400 gives "bytes 400-999/1000" and a body of 600 bytes.
        partial.append({"Content-Range", "bytes " + QByteArray::number(*start) + '-' +
                                             QByteArray::number(m_update.package.size() - 1) + '/' +
                                             QByteArray::number(m_update.package.size())});
        return Reply{Reply::Action::Respond, 206, partial, m_update.package.mid(*start), {}};
    }
    return Reply{Reply::Action::Respond, 200, headers, m_update.package, {}};
}

}  // namespace marvu::demo
