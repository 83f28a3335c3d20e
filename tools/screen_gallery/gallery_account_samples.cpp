/*
 * Builds sample devices and log lines from literals and installs the devices through a provider
 * override. addAccountSamples only appends to the caller's list; the device list itself is made
 * when the provider's coroutine runs, and its times are counted back from the clock at that
 * moment. galleryEngineLog stands apart from the overrides and returns its lines directly.
 */
#include "gallery_account_samples.h"

#include "providers/device_providers.h"
#include "screens/about/about_update_check.h"
#include "utils/clock.h"

namespace marvu {
namespace {

class GalleryUpdateOffer final : public AboutUpdateCheck {
protected:
    // True from the first build puts the offer on screen without a request.
    bool build() override { return true; }
};

IsoTime minutesAgo(int minutes)
{
    return IsoTime::utc(Clock::current().now() - std::chrono::minutes(minutes));
}

Device device(const char *id, const char *label, const char *model, const char *platform, int minutes)
{
    Device value;
    // The id and platform are read as Latin-1, so keep them ASCII; the label and model are read as
    // UTF-8 and may hold other scripts.
    value.id = QString::fromLatin1(id);
    value.label = QString::fromUtf8(label);
    value.model = QString::fromUtf8(model);
    value.platform = QString::fromLatin1(platform);
    value.lastSeenAt = minutesAgo(minutes);
    return value;
}

}  // namespace

QStringList galleryEngineLog()
{
    // The last line carries literal bold tags, so a view that interprets markup would show it
    // differently from one that prints plain text.
    return QStringList{
        QStringLiteral("2025/03/07 09:41:02 [Info] infra/conf/serial: Reading config: xray_config.json"),
        QStringLiteral("2025/03/07 09:41:02 [Info] core: Xray 1.8.24 started"),
        QStringLiteral("2025/03/07 09:41:03 [Info] [12345] proxy/socks: TCP Connect request to 142.250.72.14:443"),
        QStringLiteral("2025/03/07 09:41:05 [Warning] [12346] app/dns: failed to lookup ip for domain cdn.example"),
        QStringLiteral("2025/03/07 09:41:07 [Info] [12347] app/dispatcher: taking detour [proxy] for [tcp:github.com:443]"),
        QStringLiteral("2025/03/07 09:41:09 [Error] [12348] transport/internet: dial tcp 203.0.113.7:443: i/o timeout"),
        QStringLiteral("2025/03/07 09:41:12 [Info] [12349] proxy/vless/outbound: tunneling request to tcp:<b>api</b>.example:443"),
    };
}

void addAccountSamples(std::vector<ProviderOverride> &overrides)
{
    overrides.push_back(devicesProvider.overrideWith([](Ref) -> QCoro::Task<QList<Device>> {
        Device computer = device("d1", "Ann's workstation", "Debian GNU/Linux 12", "linux", 0);
        computer.isCurrentDevice = true;
        computer.appVersionCode = 8;
        Device phone = device("d2", "Pixel 8", "Pixel 8", "android", 180);
        phone.appVersionCode = 7;
        phone.lastSeenIpMasked = QStringLiteral("203.0.*.*");
        Device web = device("d3", "Firefox on Windows", "", "web", 60 * 24 * 3);
        web.lastSeenIpMasked = QStringLiteral("198.51.*.*");
        // Ages are in minutes: 60 * 24 * 45 is 64,800 minutes, or 45 days. This device has no
        // masked address or app version set.
        co_return QList<Device>{computer, phone, web, device("d4", "Old laptop", "Windows 10 Home", "windows", 60 * 24 * 45)};
    }));
    overrides.push_back(aboutUpdateCheckProvider.overrideWith([] { return std::make_unique<GalleryUpdateOffer>(); }));
}

}  // namespace marvu
