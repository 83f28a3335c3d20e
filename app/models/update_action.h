#pragma once

namespace marvu {

// Whether and how urgently an update is offered.
enum class UpdateAction { none, optional, force };

// How the offered package reaches the user: downloaded by the client, or from a store page.
enum class UpdateChannel { direct, playStore, appStore };

}  // namespace marvu
