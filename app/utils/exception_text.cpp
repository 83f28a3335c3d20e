/*
 * Rethrows the stored exception, the standard way to learn its type and text.
 */
#include "utils/exception_text.h"

#include <stdexcept>

namespace marvu {

QString exceptionText(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error)
        return QStringLiteral("no error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace marvu
