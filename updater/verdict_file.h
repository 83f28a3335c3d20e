#pragma once

#include "updater_stage.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace marvu {

// last-result.json: {"ok":…,"stage":"…","exitCode":…,"ts":"…"} on one line, no blanks, no final line feed.
class VerdictFile {
public:
    void setPath(std::filesystem::path file) { m_path = std::move(file); }

    // Replaces the verdict, stamped with the current UTC time. Does nothing until the path is set;
    // write failures are ignored.
    void WriteLastResult(bool ok, UpdaterStage stage, std::int32_t exitCode) const;

private:
    std::filesystem::path m_path;
};

std::string BuildResultJson(bool ok, std::string_view stage, std::int32_t exitCode, std::string_view timeStamp);

// Escapes bytes for a JSON string: \t \n \r \" \\ by name, other bytes below 0x20 as \u00xx, all others
// unchanged, so UTF-8 passes through whole.
std::string JsonEscape(std::string_view bytes);

// "YYYY-MM-DDThh:mm:ssZ".
std::string UtcTimeStamp(std::chrono::system_clock::time_point time);

}  // namespace marvu
