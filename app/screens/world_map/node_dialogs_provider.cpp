/*
 * Provides a factory that builds ScreenNodeDialogs for one context, whose dialogs and navigator
 * pointers must be set because both are dereferenced.
 */
#include "screens/world_map/node_dialogs_provider.h"

#include "views/node_offer_dialogs.h"
#include "views/screen_context.h"

namespace marvu {

const Provider<NodeDialogsFactory> nodeDialogsProvider([](Ref) -> NodeDialogsFactory {
    return [](const ScreenContext &context, const AppLocalizations &texts) -> std::unique_ptr<NodeDialogs> {
        return std::make_unique<ScreenNodeDialogs>(*context.dialogs, *context.navigator, texts);
    };
});

}  // namespace marvu
