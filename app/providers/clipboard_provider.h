#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class Clipboard;

// The system clipboard for services that read it outside a screen; tests put a fake in its place.
extern const Provider<std::shared_ptr<Clipboard>> clipboardProvider;

}  // namespace marvu
