/*
 * Provides the default update check, whose two coroutines complete at once without effect.
 */
#include "screens/about/about_update_check.h"

namespace marvu {

QCoro::Task<void> AboutUpdateCheck::refreshAuthenticated()
{
    co_return;
}

QCoro::Task<void> AboutUpdateCheck::showUpdateDialog(DialogPresenter &)
{
    co_return;
}

}  // namespace marvu
