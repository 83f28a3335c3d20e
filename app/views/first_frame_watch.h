#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// Tells when `window` has put a frame on screen since it was given to the watch: `passed` turns true
// then and stays true. Work the first frame does not show waits for it.
class FirstFrameWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool passed READ passed NOTIFY passedChanged)

public:
    explicit FirstFrameWatch(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool passed() const { return m_passed; }

signals:
    void windowChanged();
    void passedChanged();

private:
    void framePassed();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameWatch;
    bool m_passed = false;
};

}  // namespace marvu
