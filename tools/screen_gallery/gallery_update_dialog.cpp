/*
 * Feeds the update dialog with a made-up offer and a service whose host does nothing, so that its
 * looks can be shown without a real update. The offer is signed with a key created here, and
 * galleryUpdateService() lists that key as trusted under the same id, "p1". The model is built
 * from the look on first read, then started and, for two looks, run.
 */
#include "gallery_update_dialog.h"

#include "fixtures/signing/test_signing_key.h"
#include "screens/update/update_dialog.h"
#include "services/app_update_service.h"
#include "services/update_host.h"
#include "utils/build_config.h"
#include "utils/completer.h"
#include "views/app_hosts.h"

#include <QDir>
#include <QQmlEngine>

namespace marvu {
namespace {

const test::TestSigningKey &gallerySigningKey()
{
    // Made on first use and then kept, so the offer's signature and the trusted key come from one
    // key pair.
    static const test::TestSigningKey key;
    return key;
}

class SilentUpdateHost final : public UpdateHost {
public:
    QCoro::Task<void> addUpdateBypassRoutes(QStringList) override { co_await m_never.future(); }
    QCoro::Task<void> removeUpdateBypassRoutes() override { co_return; }
    QCoro::Task<void> launchUpdater(QString, QString) override { co_return; }

private:
    Completer<void> m_never;
};

AppUpdateManifest sampleOffer(const QString &look)
{
    AppUpdateManifest manifest;
    manifest.action = look == u"forced" || look == u"error" ? UpdateAction::force : UpdateAction::optional;
    manifest.versionCode = 9;
    manifest.versionName = QStringLiteral("1.0.9");
    manifest.sha256 = QStringLiteral("5f1d0c");
    // 50646220 bytes, about 48.3 MiB, the same total that model() reports for the download.
    manifest.sizeBytes = 48 * 1048576 + 314572;
    // The error look fails on its first step; the others wait on a host that never answers.
    if (look != u"error")
        manifest.mirrors = {QStringLiteral("https://dl.example/marvu-9.zip")};
    manifest.releaseNotesEn = QStringLiteral("- Faster connects\n- A clearer server list\n- Fixes for sleep and wake");
    manifest.releaseNotesZh = QStringLiteral("- 连接更快\n- 服务器列表更清晰\n- 修复休眠唤醒问题");
    if (look == u"forced")
        manifest.reason = QStringLiteral("below_minimum");
    // Signed last, because the signature covers bytes built from the manifest's other fields.
    manifest.signatures = {{QStringLiteral("p1"), gallerySigningKey().sign(manifest.manifestCanonicalBytes())}};
    return manifest;
}

}  // namespace

std::shared_ptr<AppUpdateService> galleryUpdateService()
{
    BuildConfig config = BuildConfig::current();
    config.trustedSigningKeys = {{QStringLiteral("p1"), gallerySigningKey().spkiBase64()}};
    BuildConfig::override(config);
    AppUpdateService::Environment environment;
    environment.host = std::make_shared<SilentUpdateHost>();
    environment.packageFolder = QDir::temp().filePath(QStringLiteral("marvu-gallery-updates"));
    return std::make_shared<AppUpdateService>(std::move(environment));
}

GalleryUpdateDialog::GalleryUpdateDialog(QObject *parent) : QObject(parent) {}

// Defined here because the header only forward-declares UpdateDialog, and the unique_ptr needs the
// complete type to delete it.
GalleryUpdateDialog::~GalleryUpdateDialog() = default;

QObject *GalleryUpdateDialog::model()
{
    // The model is kept, so a look set after the first read changes nothing.
    if (m_model)
        return m_model.get();
    std::optional<UpdaterResult> lastAttempt;
    if (m_look == u"forced")
        lastAttempt = UpdaterResult{false, QStringLiteral("mirror"), 16, QString()};
    m_model = std::make_unique<UpdateDialog>(sampleOffer(m_look), lastAttempt);
    m_model->start(AppHosts::contextOf(qmlEngine(this)));
    if (m_look == u"downloading" || m_look == u"error")
        m_model->runUpdate();
    // The progress is set by hand: 42% of 48.3 MiB, so 21271412 of 50646220 bytes.
    if (m_look == u"downloading")
        m_model->onProgress(0.42, qint64(0.42 * 48.3 * 1048576), qint64(48.3 * 1048576));
    return m_model.get();
}

}  // namespace marvu
