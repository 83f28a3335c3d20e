/*
 * Carries one request at a time to the kernel over a NETLINK_ROUTE socket and walks the reply to
 * its end. The constructor opens and binds the socket and keeps the errno of a failure, which
 * exchange then returns before it touches the request. Each exchange that gets past that check
 * takes a new sequence number, and replies are matched against it, so late answers to an exchange
 * that timed out are passed over.
 */
#include "linux/rtnetlink_socket.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace marvu {

namespace {

// The kernel answers at once; a receive that waits longer than this means it never will.
constexpr timeval kReceiveTimeout{2, 0};
constexpr std::size_t kReceiveBufferSize = 64 * 1024;

}  // namespace

RtnetlinkSocket::RtnetlinkSocket()
{
    m_fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_fd < 0) {
        m_openError = errno;
        return;
    }
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &kReceiveTimeout, sizeof kReceiveTimeout);
    sockaddr_nl local{};
    // The port id stays 0, which lets the kernel pick a unique one at bind.
    local.nl_family = AF_NETLINK;
    if (bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        m_openError = errno;
        close(m_fd);
        m_fd = -1;
    }
}

RtnetlinkSocket::~RtnetlinkSocket()
{
    if (m_fd >= 0)
        close(m_fd);
}

int RtnetlinkSocket::exchange(NetlinkRequest &request, const Visitor &visit)
{
    if (m_fd < 0)
        return m_openError;
    const std::uint32_t sequence = ++m_sequence;
    const std::vector<std::byte> &bytes = request.finish(sequence);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof kernel) < 0)
        return errno;

    // Aligned for nlmsghdr, which the replies are read as.
    std::vector<std::uint32_t> buffer(kReceiveBufferSize / sizeof(std::uint32_t));
    // A dump can span several datagrams, so receiving goes on until an error, an acknowledgement
    // or the end mark returns.
    for (;;) {
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t received = recvfrom(m_fd, buffer.data(), kReceiveBufferSize, 0,
                                          reinterpret_cast<sockaddr *>(&sender), &senderSize);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            // An expired SO_RCVTIMEO shows up as EAGAIN, which would tell the caller little.
            return errno == EAGAIN ? ETIMEDOUT : errno;
        }
        if (sender.nl_pid != 0)
            continue;  // only the kernel answers requests
        int remaining = static_cast<int>(received);
        for (auto *message = reinterpret_cast<const nlmsghdr *>(buffer.data()); NLMSG_OK(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_seq != sequence)
                continue;
            if (message->nlmsg_type == NLMSG_ERROR) {
                if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                    return EBADMSG;
                // The kernel sends errno values negated, and 0 as a plain acknowledgement: -17 is
                // returned as 17 (EEXIST), 0 as success.
                return -static_cast<const nlmsgerr *>(NLMSG_DATA(message))->error;
            }
            if (message->nlmsg_type == NLMSG_DONE) {
                if (message->nlmsg_len >= NLMSG_LENGTH(sizeof(int)))
                    return -*static_cast<const int *>(NLMSG_DATA(message));
                return 0;
            }
            if (visit)
                visit(*message);
        }
    }
}

}  // namespace marvu
