// The models read from the backend and from signed documents: any JSON either reads or fails with
// the readers' own format and type errors; nothing else escapes, and signature checks only answer.
#include "fuzz_input.h"
#include "models/app_update_manifest.h"
#include "models/blocklist_config.h"
#include "models/mirror_config.h"
#include "models/server.h"
#include "models/user.h"
#include "models/user_parse_exception.h"
#include "utils/json.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"

#include <functional>

using namespace marvu;

namespace {

void readAs(const std::function<void()> &read)
{
    try {
        read();
    } catch (const JsonFormatError &) {
    } catch (const JsonTypeError &) {
    } catch (const UserParseException &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Json value;
    try {
        value = parseJson(fuzz::bytesOf(data, size), QStringLiteral("fuzz input"));
    } catch (const JsonFormatError &) {
        return 0;
    }
    readAs([&] { (void)Server::tryFromJson(value); });
    readAs([&] { (void)Server::listFromJson(value); });
    readAs([&] { (void)User::fromJson(value); });
    readAs([&] {
        const MirrorConfig config = MirrorConfig::fromJson(value);
        (void)config.verify();
        (void)config.toJson();
    });
    readAs([&] { (void)BlocklistConfig::fromJson(value).verify(); });
    readAs([&] { (void)AppUpdateManifest::fromJson(value).verifySignature(); });
    return 0;
}
