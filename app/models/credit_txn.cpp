/*
 * Reads one credit transaction from JSON, with defaults for members that are absent.
 */
#include "models/credit_txn.h"

#include "utils/json_reader.h"

namespace marvu {

CreditTxn CreditTxn::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("credit transaction"));
    reader.optionalString("id");
    reader.optionalString("type");
    CreditTxn txn;
    txn.amount = reader.intOr("amount", 0);
    txn.balanceAfter = reader.intOr("balanceAfter", 0);
    txn.reason = reader.stringOr("reason", QString());
    // Text that does not parse gives the same default time as a missing member, so a bad date does
    // not reject the transaction.
    if (const std::optional<QString> createdAt = reader.optionalString("createdAt"))
        txn.createdAt = IsoTime::parse(*createdAt).value_or(IsoTime());
    return txn;
}

}  // namespace marvu
