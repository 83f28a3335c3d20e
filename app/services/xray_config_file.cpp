/*
 * Writes the proxy engine's configuration into a private folder and, on Unix, hands it to another
 * account. writeXrayConfig builds the JSON, collects log lines for the caller and saves the file;
 * handXrayConfigTo works on the path it returned, so it has to come second. The remove functions
 * delete the file by the same fixed name.
 */
#include "services/xray_config_file.h"

#include "models/app_mode_config.h"
#include "services/store_error.h"
#include "services/store_files.h"
#include "services/xray_config.h"

#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace marvu {
namespace {

const QString FileName = QStringLiteral("/xray_config.json");
const QString ExpectedFlow = QStringLiteral("xtls-rprx-vision");

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString xrayConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/engine");
}

WrittenXrayConfig writeXrayConfig(const Server &server, const XrayConfigRequest &request, const QString &folder)
{
    WrittenXrayConfig written;
    // An unexpected flow is only reported; the file is still written with it.
    if (!server.flow.isEmpty() && server.flow != ExpectedFlow) {
        written.logLines.append(QStringLiteral("[XrayService] WARN: unexpected flow \"%1\" (expected \"%2\" or empty) — "
                                               "may fail silently")
                                    .arg(server.flow, ExpectedFlow));
    }
    const bool smartRoute = effectiveSmartRoute(request.smartRoute);
    // The values follow the member order of XrayConfigOptions; the literal false is lanDirect, so
    // no LAN rule is written here.
    const Json config = buildXrayConfig(server, XrayConfigOptions{request.blocklistDomains, request.enhancedBlock,
                                                                  false, request.metricsPort, smartRoute});
    int directRules = 0;
    // Counted from the finished rules, so the log shows what the file holds: 1 with smart route, 0
    // without.
    for (const Json &rule : config["routing"]["rules"])
        directRules += rule["outboundTag"] == "direct" ? 1 : 0;
    written.logLines.append(QStringLiteral("[XrayService] direct egress: unsupported smartRoute=%1(stored:%2) directRules=%3")
                                .arg(flag(smartRoute), flag(request.smartRoute))
                                .arg(directRules));
    const QString operation = QStringLiteral("writing the proxy configuration");
    store_files::ensurePrivateFolder(folder, operation);
    written.path = folder + FileName;
    store_files::writeAtomically(written.path, xrayConfigText(config), QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                                 operation);
    return written;
}

QString xrayHandOverFolder()
{
    return QStringLiteral("/run/marvu-engine");
}

void handXrayConfigTo(const WrittenXrayConfig &config, const QString &folder, const EngineAccount &account)
{
#ifdef Q_OS_UNIX
    const auto fail = [&account](const QString &what) {
        throw StoreError(QStringLiteral("handing the proxy configuration to %1: %2: %3")
                             .arg(account.name, what, QString::fromLocal8Bit(std::strerror(errno)))
                             .toStdString());
    };
    const QByteArray folderPath = QFile::encodeName(folder);
    const QByteArray filePath = QFile::encodeName(config.path);
    // uid_t(-1) leaves the owner unchanged; only the group moves to the account. Mode 0710 lets
    // that group reach a file by name but not list the folder.
    if (::chown(folderPath.constData(), uid_t(-1), account.gid) != 0 || ::chmod(folderPath.constData(), 0710) != 0)
        fail(folder);
    // The file was written for its owner alone, so the account must become the owner to read it.
    // lchown acts on a symbolic link itself, not on its target.
    if (::lchown(filePath.constData(), account.uid, account.gid) != 0)
        fail(config.path);
#else
    Q_UNUSED(config);
    Q_UNUSED(folder);
    Q_UNUSED(account);
#endif
}

void removeXrayConfig(const QString &folder)
{
    // A missing file is no error: the result is ignored.
    QFile::remove(folder + FileName);
}

void removeXrayConfigs()
{
    removeXrayConfig(xrayConfigFolder());
    removeXrayConfig(xrayHandOverFolder());
}

}  // namespace marvu
