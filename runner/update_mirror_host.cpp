/*
 * Cuts the host out of an address by plain text search, without checking the scheme or the
 * characters of the host.
 */
#include "update_mirror_host.h"

namespace marvu {

std::optional<std::string> updateMirrorHost(std::string_view url)
{
    const std::string_view separator = "://";
    const std::size_t schemeEnd = url.find(separator);
    if (url.size() < 3 || schemeEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = url.substr(schemeEnd + separator.size());
    // The rest "host:8443/file" gives "host". When none of these characters occurs,
    // find_first_of() returns npos and substr() takes the whole rest.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#:"));
    if (host.empty())
        return std::nullopt;
    return std::string(host);
}

}  // namespace marvu
