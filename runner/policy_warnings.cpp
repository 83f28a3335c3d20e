/*
 * Turns the result of a policy change into a warning line, or into silence when the change is
 * done.
 */
#include "policy_warnings.h"

namespace marvu {

PolicyWarnings::PolicyWarnings(Warn warn) : m_warn(std::move(warn)) {}

void PolicyWarnings::report(const PolicyResult &result)
{
    switch (result.status()) {
    case PolicyResult::Status::Done:
        return;
    case PolicyResult::Status::NotAvailable:
        // exchange() hands back the old value, so of several threads reporting at once just one
        // sees false and warns.
        if (!m_unavailableReported.exchange(true))
            m_warn(result.message() + "; going on without it");
        return;
    case PolicyResult::Status::Failed:
        m_warn(result.message());
        return;
    }
}

}  // namespace marvu
