#pragma once

#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace marvu {

// ShareQrSheet's Share button: renders the card to a PNG and hands that one file to the share
// sheet, one share at a time. Failures are swallowed; the button comes back.
class ShareQrSheetModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Writes the card's image and answers its path; none when the card is not laid out.
    using CardRenderer = std::function<QCoro::Task<std::optional<QString>>(QQuickItem *card)>;

    explicit ShareQrSheetModel(QObject *parent = nullptr);

    bool busy() const { return m_busy; }

    Q_INVOKABLE void share(QQuickItem *card);
    QCoro::Task<void> shareCard(QQuickItem *card);

    void setRenderer(CardRenderer renderer) { m_renderer = std::move(renderer); }
    // Where the card's image is written: a per-user folder, not the shared system one.
    static QString privateFolder();

signals:
    void busyChanged();

private:
    CardRenderer m_renderer;
    bool m_busy = false;
};

}  // namespace marvu
