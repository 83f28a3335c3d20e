#pragma once

#include "views/screen_view_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// The first-run introduction: four panels, the page shown, and finishing (by Skip or "Get started"),
// which marks the introduction as seen; the gate then moves on.
class OnboardingScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList panels READ panels NOTIFY localizationChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool isLast READ isLast NOTIFY currentIndexChanged)

public:
    static constexpr int panelCount = 4;

    explicit OnboardingScreenModel(QObject *parent = nullptr);

    // One map per panel: icon, title, body.
    QVariantList panels() const;
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    bool isLast() const { return m_currentIndex == panelCount - 1; }

    Q_INVOKABLE void finish();

signals:
    void currentIndexChanged();

private:
    int m_currentIndex = 0;
};

}  // namespace marvu
