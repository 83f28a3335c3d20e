#pragma once

#include "services/auth_service.h"
#include "utils/clock.h"
#include "utils/debug_line.h"
#include "utils/json_reader.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

// A list from a public endpoint, the last good answer kept for a minute per key (a variant of the
// request, such as a role). A fetch never fails: a refused or unreadable answer gives the last good
// list (of whatever key), or an empty one. Its owner keeps it alive while a fetch is under way.
template <typename T>
class PublicListCache {
public:
    static constexpr std::chrono::microseconds lifetime = std::chrono::seconds(60);

    // The answer is an object whose `arrayKey` member holds the list, each element read by
    // T::fromJson; `context` names it in errors, `logTag` in the debug log.
    PublicListCache(QString context, const char *arrayKey, QString logTag)
        : m_context(std::move(context)), m_arrayKey(arrayKey), m_logTag(std::move(logTag))
    {
    }

    QCoro::Task<QList<T>> fetch(std::shared_ptr<AuthService> authService, QString path, std::optional<QString> key)
    {
        if (m_cache && m_fetchedAt && m_cachedKey == key && Clock::current().now() - *m_fetchedAt < lifetime)
            co_return QList<T>(*m_cache);  // a copy: QCoro moves from a plain lvalue
        const quint64 generation = m_generation;
        try {
            const HttpResponse response = co_await authService->publicGet(path);
            if (response.status == 200) {
                const Json object = parseJson(response.body, m_context);
                QList<T> list = JsonReader(object, m_context).template listOf<T>(m_arrayKey);
                if (generation == m_generation) {
                    m_cache = list;
                    m_fetchedAt = Clock::current().now();
                    m_cachedKey = key;
                }
                co_return list;
            }
        } catch (const std::exception &error) {
            debugLine(QStringLiteral("[%1] fetch error: %2").arg(m_logTag, QString::fromUtf8(error.what())));
        }
        co_return m_cache.value_or(QList<T>());
    }

    // The next fetch asks the backend; a fetch under way when this is called stores nothing.
    void invalidate()
    {
        m_cache.reset();
        m_fetchedAt.reset();
        m_cachedKey.reset();
        ++m_generation;
    }

private:
    QString m_context;
    const char *m_arrayKey;
    QString m_logTag;
    std::optional<QList<T>> m_cache;
    std::optional<SysMicros> m_fetchedAt;
    std::optional<QString> m_cachedKey;
    quint64 m_generation = 0;
};

}  // namespace marvu
