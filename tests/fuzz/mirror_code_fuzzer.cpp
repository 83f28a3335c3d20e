// A pasted recovery code (JSON text or base64 of it) either gives a mirror list or none.
#include "fuzz_input.h"
#include "models/mirror_recovery_code.h"

using namespace marvu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const std::optional<MirrorConfig> config = mirrorConfigFromRecoveryCode(fuzz::textOf(data, size).trimmed()))
        (void)config->verify();
    return 0;
}
