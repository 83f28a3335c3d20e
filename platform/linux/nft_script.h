#pragma once

#include "linux/system_tool.h"
#include "platform/policy_result.h"

#include <string>

namespace marvu {

// One nftables table of our own, changed by whole scripts that nft applies as single transactions.
class NftScript {
public:
    NftScript(std::string nftPath, std::chrono::milliseconds timeout, std::string tableName);

    // Interface names go into the script, so only the characters interface names normally use are let in.
    static bool isPlainInterfaceName(const std::string &name);

    // Declaring the table first makes the delete valid whether or not the table exists.
    std::string dropTableLines() const;

    PolicyResult run(const std::string &operation, const std::string &script) const;
    bool tableExists() const;

private:
    SystemTool m_tool;
    std::string m_tableName;
};

}  // namespace marvu
