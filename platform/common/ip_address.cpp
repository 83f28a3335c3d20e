/*
 * Converts IP addresses between text, raw bytes and a family plus a 16-byte array. The system's
 * inet_pton and inet_ntop do the text work, and an IPv4 address fills the first 4 bytes while the
 * other 12 stay zero.
 */
#include "platform/ip_address.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <cstring>

namespace marvu {

std::optional<IpAddress> IpAddress::parse(std::string_view text)
{
    // IPv4 goes first; text that fails as both families gives nullopt.
    if (auto v4 = parse(text, IpFamily::V4))
        return v4;
    return parse(text, IpFamily::V6);
}

std::optional<IpAddress> IpAddress::parse(std::string_view text, IpFamily family)
{
    // inet_pton needs a terminated string; anything longer than the longest address is not one.
    if (text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    char terminated[INET6_ADDRSTRLEN] = {};
    std::copy(text.begin(), text.end(), terminated);
    std::array<std::uint8_t, 16> bytes{};
    const int af = family == IpFamily::V4 ? AF_INET : AF_INET6;
    if (inet_pton(af, terminated, bytes.data()) != 1)
        return std::nullopt;
    return IpAddress(family, bytes);
}

IpAddress IpAddress::any(IpFamily family)
{
    return IpAddress(family, {});
}

IpAddress IpAddress::fromBytes(IpFamily family, const std::uint8_t *bytes)
{
    std::array<std::uint8_t, 16> copy{};
    // The caller must supply 4 readable bytes for IPv4 or 16 for IPv6, in network order.
    std::memcpy(copy.data(), bytes, family == IpFamily::V4 ? 4 : 16);
    return IpAddress(family, copy);
}

std::string IpAddress::toString() const
{
    // INET6_ADDRSTRLEN includes the terminator and fits either family.
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(m_family == IpFamily::V4 ? AF_INET : AF_INET6, m_bytes.data(), text, sizeof text);
    return text;
}

}  // namespace marvu
