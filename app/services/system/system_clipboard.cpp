/*
 * Reads and writes plain text on the application's clipboard; contents without text, such as an
 * image alone, read as none.
 */
#include "services/system/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace marvu {

std::optional<QString> SystemClipboard::text()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void SystemClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace marvu
