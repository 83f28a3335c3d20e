// The lenient time reader and the one time writer: whatever the reader accepts, the writer writes
// back as a text the reader reads to the same fields.
#include "fuzz_input.h"
#include "utils/iso_time.h"

using namespace marvu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<IsoTime> time = IsoTime::parse(fuzz::textOf(data, size));
    if (!time)
        return 0;
    const std::optional<IsoTime> again = IsoTime::parse(time->toIsoString());
    if (!again)
        fuzz::fail("the writer's text does not read back");
    if (again->isUtc() != time->isUtc() || again->fields() != time->fields())
        fuzz::fail("the writer's text reads back as another time");
    if (time->isUtc() && again->instant() != time->instant())
        fuzz::fail("the writer's text reads back as another instant");
    return 0;
}
