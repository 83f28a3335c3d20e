/*
 * Writes the outcome of a run as one line of JSON in place of the previous one. WriteLastResult
 * gathers the stage name and the current time, BuildResultJson joins the fields by hand, and
 * JsonEscape keeps the text fields from breaking the syntax. Only WriteLastResult reads the clock
 * and touches a file; the other functions work from their arguments alone.
 */
#include "verdict_file.h"

#include "platform/file_utilities.h"

#include <cstdio>

namespace marvu {

void VerdictFile::WriteLastResult(bool ok, UpdaterStage stage, std::int32_t exitCode) const
{
    if (m_path.empty())
        return;
    try {
        ReplaceFileContents(m_path, BuildResultJson(ok, UpdaterStageName(stage), exitCode,
                                                    UtcTimeStamp(std::chrono::system_clock::now())));
    } catch (const std::system_error &) {
        // The verdict is best effort: a failed write must not change the run or its exit code.
    }
}

std::string BuildResultJson(bool ok, std::string_view stage, std::int32_t exitCode, std::string_view timeStamp)
{
    // For true, "done", 0 and "T" the pieces join to
    // {"ok":true,"stage":"done","exitCode":0,"ts":"T"}. The quote that closes each text is at the
    // start of the literal after it.
    std::string json = R"({"ok":)";
    json += ok ? "true" : "false";
    json += R"(,"stage":")" + JsonEscape(stage);
    json += R"(","exitCode":)" + std::to_string(exitCode);
    json += R"(,"ts":")" + JsonEscape(timeStamp) + R"("})";
    return json;
}

std::string JsonEscape(std::string_view bytes)
{
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char c : bytes) {
        switch (c) {
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
            // 0x20 without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                char code[7];
                std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                escaped += code;
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

std::string UtcTimeStamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day left over is not negative even for a
    // moment before 1970.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return stamp;
}

}  // namespace marvu
