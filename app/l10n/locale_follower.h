#pragma once

#include <QObject>

namespace marvu {

class L10n;
class LocaleNotifier;

// Installs the localization of the notifier's language whenever it changes.
class LocaleFollower : public QObject {
    Q_OBJECT

public:
    LocaleFollower(LocaleNotifier &notifier, L10n &target, QObject *parent = nullptr);
};

}  // namespace marvu
