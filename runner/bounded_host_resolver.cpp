/*
 * Runs each look-up on a detached thread that hands its answer back through a promise, and waits
 * on the future no longer than the limit. An empty result can therefore mean no addresses, no
 * thread or no answer in time.
 */
#include "bounded_host_resolver.h"

#include "platform/crash_handler.h"

#include <QDebug>

#include <future>
#include <system_error>
#include <thread>

namespace marvu {

BoundedHostResolver::BoundedHostResolver(std::shared_ptr<HostResolver> resolver, std::chrono::milliseconds limit)
    : m_resolver(std::move(resolver)), m_limit(limit)
{
}

std::vector<IpAddress> BoundedHostResolver::resolveIpv4(const std::string &host)
{
    auto answer = std::make_shared<std::promise<std::vector<IpAddress>>>();
    std::future<std::vector<IpAddress>> addresses = answer->get_future();
    try {
        // The thread holds the resolver and the promise, so it may outlive this call and this object.
        std::thread([resolver = m_resolver, host, answer] {
            const CrashHandler::ThreadStack signalStack;
            answer->set_value(resolver->resolveIpv4(host));
        }).detach();
    } catch (const std::system_error &) {
        return {};
    }
    // Returning early does not block: a future taken from a promise, unlike one from std::async,
    // does not wait in its destructor.
    if (addresses.wait_for(m_limit) != std::future_status::ready) {
        qWarning("marvu: no answer for %s within %lld ms; going on without its addresses", host.c_str(),
                 static_cast<long long>(m_limit.count()));
        return {};
    }
    return addresses.get();
}

}  // namespace marvu
