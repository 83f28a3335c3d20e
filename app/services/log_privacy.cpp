/*
 * Finds the log folder, runs the one-time purge of old logs and strips addresses from tunnel log
 * text.
 */
#include "services/log_privacy.h"

#include "utils/ecma_pattern.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace marvu {

QString appLogDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool consumeLegacyLogPurge(const QString &folder, const std::function<bool()> &action)
{
    const QString marker = folder + QStringLiteral("/.log_privacy_purge_v1");
    // The marker is tested first, so a later start returns false without running the action.
    if (QFile::exists(marker) || !action())
        return false;
    QFile markerFile(marker);
    return QDir().mkpath(folder) && markerFile.open(QIODevice::WriteOnly);
}

void deleteLegacyWindowsLogs()
{
#ifdef Q_OS_WIN
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QFile::remove(documents.filePath(QStringLiteral("app.log")));
    QFile::remove(documents.filePath(QStringLiteral("app_prev.log")));
#endif
}

QString scrubTun2socksTail(const QString &text)
{
    // Excluding white space keeps a match from running across a line break into the next log
    // entry.
    static const QString nonSpace = QStringLiteral("[^%1]").arg(ecmaWhiteSpaceMembers());
    static const QRegularExpression dial(QStringLiteral(R"((\[(?:TCP|UDP)\] dial )(%1+?)(: ))").arg(nonSpace));
    static const QRegularExpression nat(
        QStringLiteral(R"((\[UDP\] symmetric NAT )(%1+?)(->)(%1+?)(: drop packet from )(%1+))").arg(nonSpace));
    QString scrubbed = text;
    scrubbed.replace(dial, QStringLiteral(R"(\1<redacted>\3)"));
    scrubbed.replace(nat, QStringLiteral(R"(\1<redacted>\3<redacted>\5<redacted>)"));
    return scrubbed;
}

}  // namespace marvu
