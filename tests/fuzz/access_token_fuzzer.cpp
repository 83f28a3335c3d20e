// The access token's claims: any text decodes or reads as none, and the expiry check answers.
#include "fuzz_input.h"
#include "utils/jwt_payload.h"

using namespace marvu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString token = fuzz::textOf(data, size);
    (void)jwt_payload::decode(token);
    (void)jwt_payload::isExpired(token, SysMicros{});
    (void)jwt_payload::role(token);
    return 0;
}
