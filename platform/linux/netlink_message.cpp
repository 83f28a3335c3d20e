/*
 * Builds rtnetlink requests in one growing byte vector and gives access by type to an existing
 * attribute list. A request reserves room for its header, takes the fixed body, then the
 * attributes, and has the header filled in last, when the total length is known. The reading side
 * keeps pointers into the caller's buffer, which must outlive it.
 */
#include "linux/netlink_message.h"

namespace marvu {

NetlinkRequest::NetlinkRequest(std::uint16_t type, std::uint16_t flags) : m_type(type), m_flags(flags)
{
    m_bytes.resize(NLMSG_HDRLEN);
}

void NetlinkRequest::append(const void *data, std::size_t size)
{
    const std::size_t offset = m_bytes.size();
    // Resizing zero-fills the padding: 5 bytes of data occupy 8, the last 3 being zero.
    m_bytes.resize(offset + NLMSG_ALIGN(size));
    std::memcpy(m_bytes.data() + offset, data, size);
}

void NetlinkRequest::addAttribute(std::uint16_t type, const void *data, std::size_t size)
{
    rtattr header{};
    header.rta_type = type;
    // The stored length leaves out the padding that the space below includes: "tun0" with its
    // terminator is 5 bytes, so rta_len is 9 in a space of 12.
    header.rta_len = static_cast<unsigned short>(RTA_LENGTH(size));
    const std::size_t offset = m_bytes.size();
    m_bytes.resize(offset + RTA_SPACE(size));
    std::memcpy(m_bytes.data() + offset, &header, sizeof header);
    std::memcpy(m_bytes.data() + offset + RTA_LENGTH(0), data, size);
}

const std::vector<std::byte> &NetlinkRequest::finish(std::uint32_t sequence)
{
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(m_bytes.size());
    header.nlmsg_type = m_type;
    header.nlmsg_flags = m_flags;
    header.nlmsg_seq = sequence;
    // Overwrites just the reserved header bytes, so the same request can be finished again with
    // another sequence number.
    std::memcpy(m_bytes.data(), &header, sizeof header);
    return m_bytes;
}

NetlinkAttributes::NetlinkAttributes(const rtattr *first, int length, int maxType)
    : m_byType(static_cast<std::size_t>(maxType) + 1, nullptr)
{
    for (const rtattr *attribute = first; RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        // Nested and byte-order flags share the type field.
        const int type = attribute->rta_type & NLA_TYPE_MASK;
        // When a type is repeated, the last attribute wins.
        if (type <= maxType)
            m_byType[static_cast<std::size_t>(type)] = attribute;
    }
}

const rtattr *NetlinkAttributes::find(int type) const
{
    return type >= 0 && static_cast<std::size_t>(type) < m_byType.size() ? m_byType[static_cast<std::size_t>(type)]
                                                                         : nullptr;
}

const void *NetlinkAttributes::data(int type) const
{
    const rtattr *attribute = find(type);
    return attribute ? RTA_DATA(attribute) : nullptr;
}

int NetlinkAttributes::size(int type) const
{
    const rtattr *attribute = find(type);
    return attribute ? static_cast<int>(RTA_PAYLOAD(attribute)) : 0;
}

std::uint32_t NetlinkAttributes::u32(int type, std::uint32_t fallback) const
{
    // A missing attribute has size 0 and ends here too, so data() is not null below.
    if (size(type) < static_cast<int>(sizeof(std::uint32_t)))
        return fallback;
    std::uint32_t value;
    std::memcpy(&value, data(type), sizeof value);
    return value;
}

std::string NetlinkAttributes::string(int type) const
{
    const int length = size(type);
    if (length <= 0)
        return {};
    const char *text = static_cast<const char *>(data(type));
    // The payload may lack a terminator, so its length bounds the search.
    return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
}

}  // namespace marvu
