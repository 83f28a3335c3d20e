#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marvu {

enum class IpFamily { V4, V6 };

// An IPv4 or IPv6 address as raw bytes in network order.
class IpAddress {
public:
    // Textual form as inet_pton reads it; nullopt for anything else (host names, prefixes, brackets).
    static std::optional<IpAddress> parse(std::string_view text);
    static std::optional<IpAddress> parse(std::string_view text, IpFamily family);
    static IpAddress any(IpFamily family);
    // bytes must hold 4 (V4) or 16 (V6) bytes.
    static IpAddress fromBytes(IpFamily family, const std::uint8_t *bytes);

    IpFamily family() const { return m_family; }
    int size() const { return m_family == IpFamily::V4 ? 4 : 16; }
    const std::uint8_t *data() const { return m_bytes.data(); }
    std::string toString() const;

    friend bool operator==(const IpAddress &, const IpAddress &) = default;

private:
    IpAddress(IpFamily family, std::array<std::uint8_t, 16> bytes) : m_family(family), m_bytes(bytes) {}

    IpFamily m_family;
    std::array<std::uint8_t, 16> m_bytes;
};

}  // namespace marvu
