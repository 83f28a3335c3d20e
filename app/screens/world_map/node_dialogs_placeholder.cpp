#include "screens/world_map/node_dialogs_provider.h"

#include "services/node_dialogs.h"
#include "utils/debug_line.h"
#include "views/screen_context.h"

namespace marvu {
namespace {

// Stands in until the connection dialogs are joined: says on standard output what it would show.
class NodeDialogsPlaceholder final : public NodeDialogs {
public:
    void showFreeBusy(const Server &server) override { debugLine(QStringLiteral("[NodeDialogs] free busy: ") + server.id); }
    void showPremiumLocked(const Server &server) override
    {
        debugLine(QStringLiteral("[NodeDialogs] premium locked: ") + server.id);
    }
};

}  // namespace

const Provider<NodeDialogsFactory> nodeDialogsProvider([](Ref) -> NodeDialogsFactory {
    return [](const ScreenContext &) -> std::unique_ptr<NodeDialogs> { return std::make_unique<NodeDialogsPlaceholder>(); };
});

}  // namespace marvu
