#pragma once

namespace marvu {

class ProviderContainer;

// Groups the changes made while it lives: when the outermost batch of a container ends, the
// container rebuilds the providers whose dependencies changed and that somebody listens to.
class ProviderBatch {
public:
    explicit ProviderBatch(ProviderContainer &container);
    ~ProviderBatch();
    ProviderBatch(const ProviderBatch &) = delete;
    ProviderBatch &operator=(const ProviderBatch &) = delete;

private:
    ProviderContainer &m_container;
};

}  // namespace marvu
