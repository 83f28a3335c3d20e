#include "fixtures/stores/in_memory_secure_store.h"
#include "providers/http_client_factory_provider.h"
#include "providers/mirror_providers.h"
#include "providers/secure_store_provider.h"
#include "services/doh_http_client.h"
#include "services/http_error.h"
#include "state/provider_container.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace marvu;
using test::runTask;

namespace {

// Answers 404 to everything and notes what it was sent; `live` counts the clients not yet closed.
class RecordingClient final : public HttpClient {
public:
    explicit RecordingClient(std::shared_ptr<int> live, std::shared_ptr<QStringList> sent)
        : m_live(std::move(live)), m_sent(std::move(sent))
    {
        ++*m_live;
    }
    ~RecordingClient() override { --*m_live; }

    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        m_sent->append(QString::fromLatin1(request.method) + u' ' + request.url.toString());
        co_return HttpResponse{404, {}, {}};
    }

private:
    std::shared_ptr<int> m_live;
    std::shared_ptr<QStringList> m_sent;
};

class MirrorProviders : public testing::Test {
protected:
    std::shared_ptr<int> m_live = std::make_shared<int>(0);
    std::shared_ptr<QStringList> m_sent = std::make_shared<QStringList>();

    std::vector<ProviderOverride> overrides() const
    {
        return {
            secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
            httpClientFactoryProvider.overrideWithValue(
                [live = m_live, sent = m_sent]() -> std::unique_ptr<HttpClient> {
                    return std::make_unique<RecordingClient>(live, sent);
                }),
        };
    }
};

TEST_F(MirrorProviders, EachOwnsAPassThroughClientAndClosesItWithTheScope)
{
    {
        ProviderContainer container(overrides());
        const std::shared_ptr<MirrorService> mirrors = container.read(mirrorServiceProvider);
        EXPECT_EQ(*m_live, 2) << "the resolver's client and the mirror list's";
        const std::shared_ptr<RendezvousService> rendezvous = container.read(rendezvousServiceProvider);
        EXPECT_EQ(*m_live, 3);
        EXPECT_EQ(container.read(mirrorServiceProvider), mirrors) << "one instance for the app's lifetime";

        const QString base = mirrors->getActiveBaseUrl();
        runTask(mirrors->refreshConfig());
        ASSERT_FALSE(m_sent->isEmpty());
        EXPECT_EQ(m_sent->first(), "GET " + base + "/config/mirrors") << "passed through unchanged";

        QCoro::Task<std::optional<MirrorConfig>> recovery = rendezvous->fetchRecovery();
        EXPECT_TRUE(recovery.isReady()) << "no recovery sources: none at once";
        EXPECT_FALSE(runTask(std::move(recovery)));
    }
    EXPECT_EQ(*m_live, 0);
}

TEST_F(MirrorProviders, TheSecureStoreMustBeGivenToTheScope)
{
    ProviderContainer container;
    EXPECT_THROW(container.read(secureStoreProvider), std::logic_error);
}

TEST_F(MirrorProviders, AClosedPassThroughClientFailsAsCanceled)
{
    DohHttpClient client(std::make_unique<RecordingClient>(m_live, m_sent));
    client.close();
    EXPECT_EQ(*m_live, 0);
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.2:1/api/v1/ping"));
    try {
        runTask(client.send(request));
        ADD_FAILURE() << "a closed client sent a request";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::Canceled);
    }
    EXPECT_TRUE(m_sent->isEmpty());
}

}  // namespace
