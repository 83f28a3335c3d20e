/*
 * Feeds a queue of messages through one visible slot. show() appends and fills the slot when it is
 * free; a timeout, dismiss() or takeAction() empties it, and showNext() then moves the oldest
 * waiting message in.
 */
#include "views/qml_snackbar_host.h"

namespace marvu {

QmlSnackbarHost::QmlSnackbarHost(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QmlSnackbarHost::dismiss);
}

void QmlSnackbarHost::show(SnackMessage message)
{
    m_queue.push_back(std::move(message));
    if (!m_current)
        showNext();
}

void QmlSnackbarHost::clearAll()
{
    // Emptied first, or dismiss() would bring up the next waiting message.
    m_queue.clear();
    dismiss();
}

QString QmlSnackbarHost::tone() const
{
    switch (m_current ? m_current->tone : SnackTone::neutral) {
    case SnackTone::success:
        return QStringLiteral("success");
    case SnackTone::danger:
        return QStringLiteral("danger");
    case SnackTone::neutral:
        break;
    }
    return QStringLiteral("neutral");
}

void QmlSnackbarHost::setDisplayMs(int ms)
{
    if (ms == m_defaultDisplayMs)
        return;
    m_defaultDisplayMs = ms;
    emit displayMsChanged();
}

void QmlSnackbarHost::setBottomInset(qreal inset)
{
    // qFuzzyCompare is unreliable against zero, which is the initial inset, so both sides are
    // shifted by one.
    if (qFuzzyCompare(inset + 1, m_bottomInset + 1))
        return;
    m_bottomInset = inset;
    emit bottomInsetChanged();
}

void QmlSnackbarHost::takeAction()
{
    if (!m_current)
        return;
    // Copied out because dismiss() destroys the current message; the action runs with the slot
    // already handed on.
    const auto action = m_current->action;
    dismiss();
    if (action)
        action();
}

void QmlSnackbarHost::dismiss()
{
    if (!m_current)
        return;
    // A timer left running could take away a persistent message that follows.
    m_timer.stop();
    m_current.reset();
    emit currentChanged();
    showNext();
}

void QmlSnackbarHost::showNext()
{
    if (m_queue.empty())
        return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    // A persistent message gets no timer and stays until it is dismissed or its action taken.
    if (!m_current->persistent())
        m_timer.start(m_current->displayMs.value_or(m_defaultDisplayMs));
    emit currentChanged();
}

}  // namespace marvu
