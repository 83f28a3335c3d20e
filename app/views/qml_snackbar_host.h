#pragma once

#include "views/snackbar_host.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>

namespace marvu {

// SnackbarHost for SnackbarView.qml: shows one message at a time, in order of arrival.
class QmlSnackbarHost : public QObject, public SnackbarHost {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(QString tone READ tone NOTIFY currentChanged)
    Q_PROPERTY(int displayMs READ displayMs WRITE setDisplayMs NOTIFY displayMsChanged)
    // The height of the bar at the window's bottom edge that the message must stand above.
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)

public:
    static constexpr int defaultDisplayMs = 4000;

    explicit QmlSnackbarHost(QObject *parent = nullptr);

    void show(SnackMessage message) override;
    void clearAll() override;

    bool showing() const { return m_current.has_value(); }
    QString text() const { return m_current ? m_current->text : QString(); }
    QString actionLabel() const { return m_current ? m_current->actionLabel : QString(); }
    // "neutral", "success" or "danger".
    QString tone() const;
    int displayMs() const { return m_defaultDisplayMs; }
    void setDisplayMs(int ms);
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset);

    // Runs the current message's action and takes the message away.
    Q_INVOKABLE void takeAction();
    Q_INVOKABLE void dismiss();

signals:
    void currentChanged();
    void displayMsChanged();
    void bottomInsetChanged();

private:
    void showNext();

    std::optional<SnackMessage> m_current;
    std::deque<SnackMessage> m_queue;
    QTimer m_timer;
    int m_defaultDisplayMs = defaultDisplayMs;
    qreal m_bottomInset = 0;
};

}  // namespace marvu
