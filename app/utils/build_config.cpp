/*
 * Assembles the build's settings in layers: built-in values first, then, if the build allows it,
 * environment variables and a version file on top. Each override that takes effect leaves a
 * warning text in the result. Readers go through current(), which prefers a config set by
 * override() and otherwise uses one that is read on first use and kept for the rest of the
 * process. A reset() drops the override and brings that kept config back.
 */
#include "utils/build_config.h"

#include "utils/json.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <optional>

namespace marvu {
namespace {

// A function-local static is created on the first call, so the start-up order of source files does
// not matter.
std::optional<BuildConfig> &overridden()
{
    static std::optional<BuildConfig> config;
    return config;
}

const BuildConfig &environmentConfig()
{
    static const BuildConfig config = BuildConfig::fromEnvironment();
    return config;
}

#ifdef MARVU_ENV_OVERRIDES
// For example, "a, b,,c" gives a, b and c.
QStringList splitList(const QString &text)
{
    QStringList items;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        items.append(item.trimmed());
    return items;
}

// An install made for a test may stand for another version than this build's: the demo backend's
// update package carries the version it offers, so the relaunched client reports the new version.
void applyInstalledVersion(BuildConfig &config)
{
    // The program's directory is known only with an application object. As the result is kept,
    // current() must first be called after that object exists, or the version file is ignored.
    if (!QCoreApplication::instance())
        return;
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/") + BuildConfig::versionOverrideFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    try {
        const Json version = parseJson(file.readAll(), QStringLiteral("version override"));
        // Both fields are read before the version is changed, so a failure here leaves it as it
        // was and only adds the warning below.
        const int code = version.at("versionCode").get<int>();
        const QString name = toQString(version.at("versionName"));
        config.overrideWarnings.append(QStringLiteral("%1 is in effect: version %2 (%3)")
                                           .arg(QLatin1String(BuildConfig::versionOverrideFile), name)
                                           .arg(code));
        config.versionCode = code;
        config.versionName = name;
    } catch (const std::exception &error) {
        config.overrideWarnings.append(QStringLiteral("%1 ignored: %2")
                                           .arg(QLatin1String(BuildConfig::versionOverrideFile),
                                                QString::fromUtf8(error.what())));
    }
}
#endif

}  // namespace

BuildConfig BuildConfig::builtIn()
{
    BuildConfig config;
#ifdef _WIN32
    config.platform = QStringLiteral("windows");
    config.deviceAbi = QStringLiteral("windows-amd64");
#else
    config.platform = QStringLiteral("linux");
    config.deviceAbi = QStringLiteral("linux-amd64");
#endif
    config.defaultBaseUrl = QStringLiteral("https://api.marvu.example/api/v1");
    config.builtInMirrorBases = {
        QStringLiteral("https://api.marvu.example/api/v1"),
        QStringLiteral("https://api2.marvu.example/api/v1"),
        QStringLiteral("https://edge.marvu-cdn.example/api/v1"),
        QStringLiteral("https://backup.marvu-net.example/api/v1"),
    };
    // Public halves of the operator's signing keys; the private halves never enter the repository.
    config.trustedSigningKeys = {
        {QStringLiteral("p1"), QStringLiteral("MCowBQYDK2VwAyEATqZ4qDDTI6fQVUE/htJ6MlXGV/dnN0u3FOUTI4x6t4A=")},
        {QStringLiteral("s1"), QStringLiteral("MCowBQYDK2VwAyEAUR/t9X5XYa1qGbNwF6xl2Za6cDhWSwcOLF5l19d9bLA=")},
    };
    return config;
}

BuildConfig BuildConfig::fromEnvironment()
{
    BuildConfig config = builtIn();
#ifdef MARVU_ENV_OVERRIDES
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whoever sets these decides which backend the client talks to and whose signatures it trusts.
    const auto warnInEffect = [&config](const char *variable, const QString &value) {
        config.overrideWarnings.append(QStringLiteral("%1 is in effect: %2").arg(QLatin1String(variable), value));
    };
    if (const QString base = env.value(QStringLiteral("MARVU_API_BASE")); !base.isEmpty()) {
        warnInEffect("MARVU_API_BASE", base);
        config.defaultBaseUrl = base;
        // The mirror variable is read after this, so with both set its list wins over the single
        // base.
        config.builtInMirrorBases = {base};
    }
    if (const QString mirrors = env.value(QStringLiteral("MARVU_MIRROR_BASES")); !mirrors.isEmpty()) {
        warnInEffect("MARVU_MIRROR_BASES", mirrors);
        config.builtInMirrorBases = splitList(mirrors);
    }
    if (const QString keys = env.value(QStringLiteral("MARVU_TRUSTED_KEYS")); !keys.isEmpty()) {
        warnInEffect("MARVU_TRUSTED_KEYS", keys);
        QList<TrustedSigningKey> trusted;
        for (const QString &entry : splitList(keys)) {
            // Only the first '=' splits, since base64 may end in '=' too: "k1=AAA=" gives id k1
            // and key AAA=. An entry with no '=' or with nothing before it is dropped.
            const qsizetype separator = entry.indexOf(QLatin1Char('='));
            if (separator > 0)
                trusted.append({entry.left(separator), entry.mid(separator + 1)});
        }
        config.trustedSigningKeys = trusted;
    }
    applyInstalledVersion(config);
#endif
    return config;
}

// Returns a reference into static storage: one taken from an override is dead after reset(), so
// copy what must last.
const BuildConfig &BuildConfig::current()
{
    if (overridden())
        return *overridden();
    return environmentConfig();
}

void BuildConfig::override(const BuildConfig &config)
{
    overridden() = config;
}

void BuildConfig::reset()
{
    overridden().reset();
}

}  // namespace marvu
