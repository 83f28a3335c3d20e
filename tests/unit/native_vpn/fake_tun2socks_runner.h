#pragma once

#include "fake_journal.h"
#include "fake_network_config.h"
#include "platform/process_runner.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace marvu {

// The process runner as the session starts tun2socks through it, with tun2socks simulated: a started
// process adds the TUN link "marvu" to the fake network (unless told not to), ends on the polite stop
// (unless told to ignore it) or when terminated, and its link goes with it, as the kernel drops a TUN
// device with its last holder. Records "tun2socks: start", "tun2socks: stop request" and
// "tun2socks: terminate" in the journal. Every method may be called from any thread.
class FakeTun2socksRunner final : public ProcessRunner {
public:
    struct Behaviour {
        int startError = 0;  // errno that start() throws; 0 starts
        bool createsDevice = true;
        bool ignoresStop = false;
    };

    FakeTun2socksRunner(FakeNetworkConfig &network, FakeJournal &journal);

    void setBehaviour(Behaviour behaviour);
    // Runs inside the next starts, on the caller's (the session's worker) thread, before the device exists.
    void setOnStart(std::function<void()> onStart);
    // The newest process ends by itself.
    void endByItself();
    int runningCount() const;
    std::vector<ProcessSpec> starts() const;

    std::unique_ptr<Process> start(const ProcessSpec &processSpec) override;
    void startDetached(const ProcessSpec &processSpec) override;
    std::unique_ptr<Process> find(int processId) override;
    std::vector<int> processIds() override;

    // One simulated process, shared by every handle to it.
    struct Simulated {
        int id = 0;
        std::filesystem::path program;
        bool ignoresStop = false;
        bool ownsDevice = false;
        bool ended = false;
        std::condition_variable endedChanged;
    };

private:
    friend class FakeTun2socksProcess;
    // Ends it (once) and drops its device; call with m_mutex held.
    void end(Simulated &process);

    FakeNetworkConfig &m_network;
    FakeJournal &m_journal;
    mutable std::mutex m_mutex;
    Behaviour m_behaviour;
    std::function<void()> m_onStart;
    std::vector<std::shared_ptr<Simulated>> m_processes;
    std::vector<ProcessSpec> m_starts;
    int m_nextId = 4000;
};

}  // namespace marvu
