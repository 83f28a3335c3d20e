#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// Put inside a control: once it is made, screen readers hear when it is disabled (Qt 6.4 reports
// every Quick item as enabled), and, with `masked`, a masking text field's shown text ("•••")
// instead of its clear text.
class ItemAccessibility : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool masked READ masked WRITE setMasked NOTIFY maskedChanged)

public:
    explicit ItemAccessibility(QObject *parent = nullptr);

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool masked() const { return m_masked; }
    void setMasked(bool masked);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void itemChanged();
    void maskedChanged();

private:
    void takeOver();
    void announceEnabled();

    QPointer<QQuickItem> m_item;
    bool m_masked = false;
    bool m_complete = false;
    QMetaObject::Connection m_enabledWatch;
};

}  // namespace marvu
