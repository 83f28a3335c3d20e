/*
 * Resolves a host name to its IPv4 addresses with a blocking getaddrinfo call, keeping the order
 * of the answer. A failed lookup gives an empty list, not an exception.
 */
#include "linux/getaddrinfo_host_resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace marvu {

std::vector<IpAddress> GetaddrinfoHostResolver::resolveIpv4(const std::string &host)
{
    std::vector<IpAddress> addresses;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, the same address would be listed once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *results = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0)
        return addresses;
    for (const addrinfo *entry = results; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET)
            continue;
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        // sin_addr holds its four bytes in network order, so they are passed on without swapping.
        // They are read before freeaddrinfo releases the list.
        addresses.push_back(
            IpAddress::fromBytes(IpFamily::V4, reinterpret_cast<const std::uint8_t *>(&address->sin_addr)));
    }
    freeaddrinfo(results);
    return addresses;
}

std::unique_ptr<HostResolver> createSystemHostResolver()
{
    return std::make_unique<GetaddrinfoHostResolver>();
}

}  // namespace marvu
