/*
 * Feeds the help screens from JSON literals that go through the models' own fromJson, so the
 * samples take the same parsing path as JSON from elsewhere. addHelpSamples appends one override
 * for each provider, and each override is a coroutine that builds its data when the provider runs.
 * The rating and the public configuration need no JSON and are filled in directly.
 */
#include "gallery_help_data.h"

#include "providers/announcement_providers.h"
#include "providers/app_config_providers.h"
#include "providers/faq_providers.h"
#include "providers/feedback_providers.h"

namespace marvu {
namespace {

QList<Announcement> sampleAnnouncements()
{
    // The entries differ in which fields they have: "n1" has all of them, "n2" has no link, and
    // "n3" has no category, link or English text. Keep such gaps when editing, since they exercise
    // the missing-field cases. In this raw string \n reaches the parser as a JSON escape and
    // becomes a line break in the list content.
    const Json items = Json::parse(R"([
        {"id":"n1","category":{"nameZh":"维护","nameEn":"Maintenance"},"titleZh":"今晚 23:00 例行维护",
         "titleEn":"Maintenance tonight at 23:00","contentZh":"服务将于 **23:00–23:30** 短暂中断。",
         "contentEn":"The service pauses **23:00–23:30**. See the [status page](https://example.com/status).",
         "linkUrl":"https://example.com/status","createdAt":"2026-03-05T14:00:00Z"},
        {"id":"n2","category":{"nameZh":"新功能","nameEn":"New"},"titleZh":"新增东京节点","titleEn":"New nodes in Tokyo",
         "contentZh":"- 三个新节点\n- 更低延迟","contentEn":"- three new nodes\n- lower latency","createdAt":"2026-03-01T09:30:00Z"},
        {"id":"n3","titleZh":"春季优惠：年卡限时八折","contentZh":"年卡限时 **八折**。","createdAt":"2026-02-20T08:00:00Z"}
    ])");
    QList<Announcement> announcements;
    // Keeps the order of the literal, which runs from newest to oldest.
    for (const Json &item : items)
        announcements.append(Announcement::fromJson(item));
    return announcements;
}

QList<FaqCategory> sampleFaq()
{
    // The items are nested inside their category, so FaqCategory::fromJson has to read both
    // levels. One category has two questions and the other has one. Json::parse throws on
    // malformed text, so a slip in the literal appears when the provider runs, not at compile
    // time.
    const Json categories = Json::parse(R"([
        {"nameZh":"连接","nameEn":"Connecting","items":[
            {"id":"c1","titleZh":"无法连接怎么办？","titleEn":"What if I cannot connect?",
             "contentZh":"先切换节点，再查看 [服务状态](https://example.com/status)。",
             "contentEn":"Try another node first, then check the [service status](https://example.com/status)."},
            {"id":"c2","titleZh":"为什么速度变慢？","titleEn":"Why is it slow?","contentZh":"高峰时段请选择延迟最低的节点。",
             "contentEn":"At peak hours pick the node with the lowest latency."}]},
        {"nameZh":"账户","nameEn":"Account","items":[
            {"id":"a1","titleZh":"一个账户可以用几台设备？","titleEn":"How many devices per account?",
             "contentZh":"免费 1 台，VIP 3 台，SVIP 5 台。","contentEn":"Free 1, VIP 3, SVIP 5."}]}
    ])");
    QList<FaqCategory> faq;
    for (const Json &category : categories)
        faq.append(FaqCategory::fromJson(category));
    return faq;
}

QList<FeatureRequest> sampleRequests()
{
    // Each entry has a different status, and the optional texts vary: "r1" has only a detail, "r2"
    // only a note, "r3" neither and "r4" both.
    const Json items = Json::parse(R"([
        {"id":"r1","title":"Split tunnelling per app","detail":"Only the browser through the VPN","status":"NEW"},
        {"id":"r2","title":"Widget","status":"PLANNED","adminNote":"After the summer"},
        {"id":"r3","title":"Faster start","status":"IN_PROGRESS"},
        {"id":"r4","title":"Dark theme","detail":"Easier on the eyes","status":"SHIPPED","adminNote":"Out in 1.0.7"},
        {"id":"r5","title":"Fax support","status":"DECLINED","adminNote":"Not for a VPN, sorry"}
    ])");
    QList<FeatureRequest> requests;
    for (const Json &item : items)
        requests.append(FeatureRequest::fromJson(item));
    return requests;
}

}  // namespace

void addHelpSamples(std::vector<ProviderOverride> &overrides)
{
    overrides.push_back(announcementsProvider.overrideWith(
        [](Ref) -> QCoro::Task<QList<Announcement>> { co_return sampleAnnouncements(); }));
    overrides.push_back(faqProvider.overrideWith([](Ref) -> QCoro::Task<QList<FaqCategory>> { co_return sampleFaq(); }));
    // The optional holds a value, so the page starts from an existing rating with its comment
    // rather than from none.
    overrides.push_back(myRatingProvider.overrideWith([](Ref) -> QCoro::Task<std::optional<AppRating>> {
        co_return AppRating{4, QStringLiteral("Fast and simple")};
    }));
    overrides.push_back(myFeatureRequestsProvider.overrideWith(
        [](Ref) -> QCoro::Task<QList<FeatureRequest>> { co_return sampleRequests(); }));
    overrides.push_back(appPublicConfigProvider.overrideWith([](Ref) -> QCoro::Task<AppPublicConfig> {
        // Only this channel is set; the other configuration fields keep the defaults of
        // AppPublicConfig.
        AppPublicConfig config;
        config.statusChannelGitHub = QStringLiteral("https://marvu-status.github.io/");
        co_return config;
    }));
}

}  // namespace marvu
