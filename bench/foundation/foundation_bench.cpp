#include "models/mirror_config.h"
#include "services/log_redaction.h"
#include "utils/canonical_json.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Typical lines of a connect: most carry nothing to redact, some carry ids and tokens.
const QStringList plainLines = {
    QStringLiteral("connect chain 12: trying node de-fra-3 (score 0.92, 41 ms)"),
    QStringLiteral("xray ready on 127.0.0.1:10808 after 380 ms"),
    QStringLiteral("probe https://cp.example/generate_204 -> 204 in 212 ms"),
};
const QStringList secretLines = {
    QStringLiteral("GET /api/v1/users/me Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2lnbmF0dXJl"),
    QStringLiteral("session 5f0c1d2e-3a4b-4c5d-8e9f-0a1b2c3d4e5f started for node 0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e"),
    QStringLiteral("refresh failed: POST /auth/refresh refreshToken=9f8e7d6c5b4a&device=desktop"),
};

void redactLines(benchmark::State &state, const QStringList &lines)
{
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(marvu::redactLogMessage(lines[next]));
        next = (next + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RedactPlainLine(benchmark::State &state)
{
    redactLines(state, plainLines);
}
BENCHMARK(BM_RedactPlainLine);

void BM_RedactSecretLine(benchmark::State &state)
{
    redactLines(state, secretLines);
}
BENCHMARK(BM_RedactSecretLine);

marvu::MirrorConfig mirrorList()
{
    marvu::MirrorConfig config;
    config.version = 42;
    config.issuedAt = *marvu::IsoTime::parse(u"2025-01-02T03:04:05.123456Z");
    for (int i = 1; i <= 8; ++i)
        config.mirrors.append(QStringLiteral("https://api%1.mirror-net.example/api/v1").arg(i));
    config.signature = QString::fromLatin1(QByteArray(64, '\x5a').toBase64());
    config.signatures = QList<marvu::MirrorSignature>{{QStringLiteral("p1"), config.signature},
                                                      {QStringLiteral("s1"), config.signature}};
    return config;
}

void BM_CanonicalMirrorListMessage(benchmark::State &state)
{
    const marvu::MirrorConfig config = mirrorList();
    for (auto _ : state)
        benchmark::DoNotOptimize(config.canonicalMessage());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanonicalMirrorListMessage);

void BM_CanonicalMirrorListStoredForm(benchmark::State &state)
{
    const marvu::Json stored = mirrorList().toJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(marvu::canonicalJson(stored));
    state.SetBytesProcessed(state.iterations() * marvu::canonicalJson(stored).size());
}
BENCHMARK(BM_CanonicalMirrorListStoredForm);

}  // namespace

BENCHMARK_MAIN();
