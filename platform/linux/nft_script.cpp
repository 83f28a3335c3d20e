/*
 * Feeds scripts for one inet table to the nft tool and turns the outcome into a PolicyResult.
 * Callers put dropTableLines() in front of a new table definition to replace the table, or run
 * those lines alone to remove it.
 */
#include "linux/nft_script.h"

#include <net/if.h>

#include <algorithm>

namespace marvu {

NftScript::NftScript(std::string nftPath, std::chrono::milliseconds timeout, std::string tableName)
    : m_tool(std::move(nftPath), timeout), m_tableName(std::move(tableName))
{
}

bool NftScript::isPlainInterfaceName(const std::string &name)
{
    // IFNAMSIZ counts the terminator, so 15 characters is the limit. Quotes, spaces and newlines
    // are refused because they could end the quoted name inside a script.
    return !name.empty() && name.size() < IFNAMSIZ && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == '.';
    });
}

std::string NftScript::dropTableLines() const
{
    const std::string table = "inet " + m_tableName;
    return "table " + table + "\ndelete table " + table + "\n";
}

PolicyResult NftScript::run(const std::string &operation, const std::string &script) const
{
    // A missing tool is reported as not available, apart from a script that nft rejects.
    if (!m_tool.isPresent())
        return PolicyResult::notAvailable(operation + ": no firewall tool (" + m_tool.path() + " not found)");
    // "-f -" makes nft read the script from standard input, so no temporary file is needed.
    const SystemTool::Outcome outcome = m_tool.run({"-f", "-"}, script);
    if (outcome.succeeded())
        return PolicyResult::done();
    return PolicyResult::failed(outcome.describeFailure(operation));
}

bool NftScript::tableExists() const
{
    return m_tool.run({"list", "table", "inet", m_tableName}).succeeded();
}

}  // namespace marvu
