// The JSON reader and the canonical writer: any bytes either read as JSON or fail with the reader's
// own format error, and what the canonical writer makes of a value reads back to the same text.
#include "fuzz_input.h"
#include "utils/canonical_json.h"
#include "utils/json.h"
#include "utils/json_format_error.h"
#include "utils/json_reader.h"

using namespace marvu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Json value;
    try {
        value = parseJson(fuzz::bytesOf(data, size), QStringLiteral("fuzz input"));
    } catch (const JsonFormatError &) {
        return 0;
    }
    if (value.is_number())
        (void)wholeNumber(value);

    QByteArray canonical;
    try {
        canonical = canonicalJson(value);
    } catch (const JsonFormatError &) {
        return 0;  // a value the canonical form cannot hold (not finite)
    }
    const Json again = parseJson(canonical, QStringLiteral("canonical form"));
    if (canonicalJson(again) != canonical)
        fuzz::fail("the canonical form does not read back to itself");
    return 0;
}
