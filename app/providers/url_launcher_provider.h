#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class UrlLauncher;

// Where view models open outside links (the desktop's browser and mail program; tests record).
extern const Provider<std::shared_ptr<UrlLauncher>> urlLauncherProvider;

}  // namespace marvu
