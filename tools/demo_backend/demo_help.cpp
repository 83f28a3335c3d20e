// The help side of the demo backend: announcements by membership role and feedback (the stored
// rating of this version, feature requests in every status, and a refusal once a few are sent).

#include "tools/demo_backend/demo_backend.h"

#include "tools/demo_backend/demo_reply.h"
#include "utils/json_reader.h"

namespace marvu::demo {
namespace {

using Reply = fake::FakeReply;

// Counted per account over the stored requests, which nothing here clears, so the fourth is
// refused for as long as the program runs.
constexpr int requestsBeforeRefusal = 3;

// A text the backend may leave out: null in the JSON.
Json optionalText(const char *text)
{
    // The null check has to come first, because a JSON string cannot be built from a null pointer.
    return text ? Json(text) : Json(nullptr);
}

// Without nameZh the category is null and nameEn is ignored. Both titles and contentZh are used
// directly and must not be null, so a missing English title is passed as an empty string, while
// contentEn and link may be null.
Json announcement(const char *id, const char *nameZh, const char *nameEn, const char *titleZh, const char *titleEn,
                  const char *contentZh, const char *contentEn, const char *link, const char *createdAt)
{
    Json category = nameZh ? Json{{"nameZh", nameZh}, {"nameEn", nameEn}} : Json(nullptr);
    return Json{{"id", id},           {"category", category},   {"titleZh", titleZh},
                {"titleEn", titleEn}, {"contentZh", contentZh}, {"contentEn", optionalText(contentEn)},
                {"linkUrl", optionalText(link)},                {"createdAt", createdAt}};
}

// Three announcements go to everyone and a fourth to vip and svip. That one is appended last
// although its date is the newest, so the list is not in time order and the client cannot rely on
// its position.
Json announcementsFor(const QString &role)
{
    Json list = Json::array({
        announcement("n1", "维护", "Maintenance", "今晚 23:00 例行维护", "Maintenance tonight at 23:00",
                     "服务将于 **23:00–23:30** 短暂中断。详见 [状态页](https://github.com/marvu-demo/status)。",
                     "The service pauses **23:00–23:30**. See the [status page](https://github.com/marvu-demo/status).",
                     "https://github.com/marvu-demo/status", "2026-03-05T14:00:00Z"),
        announcement("n2", "新功能", "New", "新增东京节点", "New nodes in Tokyo",
                     "- 三个新节点\n- 更低延迟\n\n![地图](https://example.invalid/map.png)",
                     "- three new nodes\n- lower latency\n\n![map](https://example.invalid/map.png)", nullptr,
                     "2026-03-01T09:30:00Z"),
        announcement("n3", nullptr, nullptr, "春季优惠", "", "年卡限时 **八折**。", nullptr, nullptr, "2026-02-20T08:00:00Z"),
    });
    if (role == u"vip" || role == u"svip")
        list.push_back(announcement("n4", "会员", "Members", "会员专属线路已上线", "Member-only routes are live",
                                    "会员可在服务器列表中选择 *专属* 线路。", "Members can pick *dedicated* routes in the server list.",
                                    "mailto:support@example.invalid", "2026-03-06T02:15:00Z"));
    return list;
}

// Builds the same keys as submitFeatureRequest stores, so seeded and sent requests look alike to
// the client. Keep the two in step.
Json featureRequest(const char *id, qint64 number, const char *title, const char *detail, const char *status,
                    const char *adminNote)
{
    return Json{{"id", id},
                {"requestNumber", number},
                {"title", title},
                {"detail", optionalText(detail)},
                {"status", status},
                {"adminNote", optionalText(adminNote)},
                {"createdAt", "2026-02-01T10:00:00Z"}};
}

}  // namespace

// Announcements are answered without sign-in; the four feedback handlers each call authorize
// themselves.
void DemoBackend::installHelpRoutes()
{
    route("GET", "/announcements", &DemoBackend::listAnnouncements);
    route("GET", "/feedback/rating/mine", &DemoBackend::myRating);
    route("POST", "/feedback/rating", &DemoBackend::submitRating);
    route("GET", "/feedback/requests/mine", &DemoBackend::myFeatureRequests);
    route("POST", "/feedback/requests", &DemoBackend::submitFeatureRequest);
}

DemoBackend::Reply DemoBackend::listAnnouncements(const Request &request)
{
    // The role comes from the query, not from an account. When it is missing the value is empty
    // and the answer holds the three general announcements.
    return jsonReply(200, Json{{"announcements", announcementsFor(request.query.queryItemValue(QStringLiteral("role")))}});
}

DemoBackend::Reply DemoBackend::myRating(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    const auto found = m_ratings.constFind(session->accountId);
    // No rating yet is a normal answer, a JSON null with status 200, not an error.
    if (found == m_ratings.constEnd())
        return Reply::json(200, "null");
    return jsonReply(200, *found);
}

DemoBackend::Reply DemoBackend::submitRating(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    try {
        const Json body = parseJson(request.body, QStringLiteral("rating"));
        const JsonReader reader(body, QStringLiteral("rating"));
        const qint64 stars = reader.requiredInt("rating");
        // Both ends are allowed: 1 and 5 are stored, 0 and 6 are refused.
        if (stars < 1 || stars > 5)
            return messageReply(400, "rating must be 1 to 5");
        const std::optional<QString> comment = reader.optionalString("comment");
        // Replaces an earlier rating, so each account has at most one. The value is built before
        // the insert runs, so a missing appVersionCode throws first and leaves the earlier rating
        // in place.
        m_ratings.insert(session->accountId, Json{{"rating", stars},
                                                  {"comment", comment ? jsonString(*comment) : Json(nullptr)},
                                                  {"appVersionCode", reader.requiredInt("appVersionCode")}});
        return jsonReply(201, Json{{"ok", true}});
    } catch (const std::exception &error) {
        // Here message is an array of two texts, a general one and the reader's own, so the client
        // has to cope with a list as well.
        return jsonReply(400, Json{{"message", Json::array({"invalid rating", error.what()})}});
    }
}

DemoBackend::Reply DemoBackend::myFeatureRequests(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    Json list = Json::array();
    // The account's own requests come first, newest first, as they were prepended when sent.
    // Looking them up with value() adds no entry for an account that has sent none.
    for (const Json &sent : m_featureRequests.value(session->accountId))
        list.push_back(sent);
    // The four seeded requests are the same for every account and show the statuses a sent one,
    // which stays NEW, does not reach here.
    list.push_back(featureRequest("seed-shipped", 4, "Dark theme", "Easier on the eyes at night", "SHIPPED", "Out in 1.0.7"));
    list.push_back(featureRequest("seed-progress", 3, "Split tunnelling per app", nullptr, "IN_PROGRESS", nullptr));
    list.push_back(featureRequest("seed-planned", 2, "Widget", "A connect button on the desktop", "PLANNED", "After the summer"));
    list.push_back(featureRequest("seed-declined", 1, "Fax support", nullptr, "DECLINED", "Not for a VPN, sorry"));
    return jsonReply(200, list);
}

DemoBackend::Reply DemoBackend::submitFeatureRequest(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    // Creates an empty list on first use. The reference stays valid because nothing below adds
    // another key to the hash.
    QList<Json> &sent = m_featureRequests[session->accountId];
    // Checked before the body is read, so with three stored even a malformed request gets this
    // answer.
    if (sent.size() >= requestsBeforeRefusal)
        return jsonReply(400, Json{{"message", Json::array({"You have sent a lot of suggestions today.", "Please try again tomorrow."})}});
    try {
        const Json body = parseJson(request.body, QStringLiteral("feature request"));
        const JsonReader reader(body, QStringLiteral("feature request"));
        const QString title = reader.requiredString("title");
        const std::optional<QString> detail = reader.optionalString("detail");
        // Taken after the title and detail are read, so a request that fails there uses up no id.
        // Credit transactions draw on the same counter, so the numbers may have gaps.
        const QString id = QStringLiteral("fr-%1").arg(m_nextId++);
        // requestNumber uses the count before this request is added, giving 100, 101 and 102. It
        // repeats between accounts, whereas the id does not.
        Json stored{{"id", jsonString(id)},
                    {"requestNumber", 100 + sent.size()},
                    {"title", jsonString(title)},
                    {"detail", detail ? jsonString(*detail) : Json(nullptr)},
                    {"status", "NEW"},
                    {"adminNote", nullptr},
                    {"createdAt", jsonString(IsoTime::now().toIsoString())}};
        sent.prepend(stored);
        return jsonReply(201, stored);
    } catch (const std::exception &) {
        // Any failure while reading the body ends here with the same text, whether the JSON is
        // broken or the title is missing, and nothing has been stored.
        return messageReply(400, "A summary is required");
    }
}

}  // namespace marvu::demo
