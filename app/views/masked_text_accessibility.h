#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// Put inside a text field that masks its text: once the field is made, screen readers read its
// masked text ("•••") instead of the clear one (MaskedTextAccessible).
class MaskedTextAccessibility : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *field READ field WRITE setField NOTIFY fieldChanged)

public:
    explicit MaskedTextAccessibility(QObject *parent = nullptr);

    QQuickItem *field() const { return m_field; }
    void setField(QQuickItem *field);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void fieldChanged();

private:
    void mask();

    QPointer<QQuickItem> m_field;
    bool m_complete = false;
};

}  // namespace marvu
