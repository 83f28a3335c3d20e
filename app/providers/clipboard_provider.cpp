/*
 * Provides a SystemClipboard as a Clipboard, so users of the provider depend on the interface
 * alone.
 */
#include "providers/clipboard_provider.h"

#include "services/system/system_clipboard.h"

namespace marvu {

const Provider<std::shared_ptr<Clipboard>> clipboardProvider([](Ref) -> std::shared_ptr<Clipboard> {
    return std::make_shared<SystemClipboard>();
});

}  // namespace marvu
