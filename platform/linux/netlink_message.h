#pragma once

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace marvu {

// One rtnetlink request under construction: the header, the fixed body of the message type
// (ifinfomsg, ifaddrmsg, rtmsg) and its attributes, each padded as netlink requires.
class NetlinkRequest {
public:
    NetlinkRequest(std::uint16_t type, std::uint16_t flags);

    template <typename Body>
    void setBody(const Body &body)
    {
        append(&body, sizeof body);
    }

    void addAttribute(std::uint16_t type, const void *data, std::size_t size);
    void addU32(std::uint16_t type, std::uint32_t value) { addAttribute(type, &value, sizeof value); }
    void addString(std::uint16_t type, const std::string &value) { addAttribute(type, value.c_str(), value.size() + 1); }

    // The finished message with the given sequence number.
    const std::vector<std::byte> &finish(std::uint32_t sequence);

private:
    void append(const void *data, std::size_t size);

    std::uint16_t m_type;
    std::uint16_t m_flags;
    std::vector<std::byte> m_bytes;
};

// The attributes of one message or nested attribute, indexed by type; types above maxType are ignored.
class NetlinkAttributes {
public:
    NetlinkAttributes(const rtattr *first, int length, int maxType);

    const void *data(int type) const;
    int size(int type) const;
    std::uint32_t u32(int type, std::uint32_t fallback = 0) const;
    std::string string(int type) const;
    const rtattr *find(int type) const;

private:
    std::vector<const rtattr *> m_byType;
};

}  // namespace marvu
