#pragma once

#include "state/notifier.h"
#include "state/notifier_provider.h"

namespace marvu::test {

// The smallest notifier: an int state that tests set from outside.
class CounterNotifier : public Notifier<int> {
public:
    void set(int value) { setState(value); }

protected:
    int build() override { return 0; }
};

}  // namespace marvu::test
