#pragma once

#include "screens/about/log_line_model.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace marvu {

// LogScreen's state: the newest lines of the proxy engine as the connection state keeps them, and
// the copy of all of them. `followRequested` asks the view to scroll to the end whenever the number
// of lines changes (a full rolling list that only replaces lines keeps its count and its place).
class LogScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractListModel *lines READ lines CONSTANT)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY hasLinesChanged)

public:
    explicit LogScreenModel(QObject *parent = nullptr);

    QAbstractListModel *lines() { return &m_lines; }
    bool hasLines() const { return !m_lines.lines().isEmpty(); }

    // The lines joined by line feeds on the clipboard, with a short note; nothing without lines.
    Q_INVOKABLE void copyAll();

signals:
    void hasLinesChanged();
    void followRequested();

protected:
    void started() override;

private:
    LogLineModel m_lines;
    ProviderSubscription m_vpnWatch;
};

}  // namespace marvu
