// One server list tab's rows for 5,000 nodes over 60 countries, rebuilt as a person types a query,
// clears it, and with two groups open and some favourites; and the same through the tab's row model.
#include "fixtures/home/sample_nodes.h"
#include "l10n/app_localizations.h"
#include "screens/server_list/server_tab_model.h"
#include "screens/server_list/server_tab_rows.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace marvu;

namespace {

constexpr int NodeCount = 5000;

QList<Server> manyNodes()
{
    static const char *codes[] = {"JP", "US", "SG", "DE", "GB", "KR", "HK", "FR", "NL", "CA"};
    static const char *healths[] = {"green", "yellow", "red"};
    QList<Server> nodes;
    for (int i = 0; i < NodeCount; ++i) {
        Server node = fake::sampleNode("n", "Node", codes[i % 10]);
        node.id = QStringLiteral("n%1").arg(i);
        node.countryCode = QStringLiteral("%1%2").arg(QLatin1String(codes[i % 10])).arg(i % 6);
        node.country = QStringLiteral("Country %1").arg(i % 60);
        node.nameEn = QStringLiteral("City %1 node %2").arg(i % 60).arg(i);
        node.tier = i % 3 == 0 ? QStringLiteral("VIP") : QStringLiteral("FREE");
        node.health = QString::fromLatin1(healths[i % 3]);
        node.freeDisabled = i % 11 == 0;
        if (i % 5 == 0)
            node.unlockTags = {QStringLiteral("netflix"), QStringLiteral("youtube"), QStringLiteral("x"),
                               QStringLiteral("y")};
        if (i % 9 == 0)
            node.recommendRank = i % 4;
        nodes.append(node);
    }
    return nodes;
}

struct TabFixture {
    QList<Server> nodes = manyNodes();
    LatencyMap latencies;
    std::unique_ptr<AppLocalizations> texts = lookupAppLocalizations(QStringLiteral("en"));
    QStringList queries = {QString(), QStringLiteral("c"), QStringLiteral("ci"), QStringLiteral("cit"),
                           QStringLiteral("city 4"), QStringLiteral("city 42"), QString()};

    TabFixture()
    {
        for (int i = 0; i < NodeCount; i += 2)
            latencies.insert(QStringLiteral("n%1").arg(i), i % 400);
    }

    ServerTabInput input(const QString &query) const
    {
        ServerTabInput value{{QStringLiteral("FREE"), true, QStringLiteral("Free")}, &nodes, query, {}, QStringLiteral("n7"),
                             &latencies, {QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n40")}};
        value.expanded = {QStringLiteral("JP1"), QStringLiteral("US2")};
        return value;
    }
};

void BM_TabRowsPerQueryChange(benchmark::State &state)
{
    const TabFixture fixture;
    qsizetype rows = 0;
    int step = 0;
    for (auto _ : state) {
        const QString &query = fixture.queries.at(step++ % fixture.queries.size());
        rows = buildServerTabRows(fixture.input(query), *fixture.texts).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["nodes"] = NodeCount;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TabRowsPerQueryChange)->Unit(benchmark::kMillisecond);

void BM_TabModelPerQueryChange(benchmark::State &state)
{
    const TabFixture fixture;
    ServerTabModel model;
    int step = 0;
    for (auto _ : state) {
        const QString &query = fixture.queries.at(step++ % fixture.queries.size());
        model.setRows(buildServerTabRows(fixture.input(query), *fixture.texts));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["nodes"] = NodeCount;
}
BENCHMARK(BM_TabModelPerQueryChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
