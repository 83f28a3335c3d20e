#pragma once

#include <optional>
#include <string>
#include <utility>

namespace marvu {

// How the callers of the network roles react to a failure.
enum class NetErrorKind {
    None,           // success
    AlreadyExists,  // the object is there already; callers treat it as installed
    NotReady,       // the interface is missing or down for now; worth a retry
    NotFound,       // nothing matched (deleting what is already gone)
    Other,
};

// Outcome of one network operation: success, or the OS error number and a message naming the operation.
class NetStatus {
public:
    static NetStatus success() { return NetStatus(0, {}); }
    static NetStatus failure(int errorNumber, std::string message) { return NetStatus(errorNumber, std::move(message)); }

    bool ok() const { return m_errorNumber == 0; }
    int errorNumber() const { return m_errorNumber; }
    NetErrorKind kind() const;
    // Done now, or the object was there already.
    bool installed() const { return ok() || kind() == NetErrorKind::AlreadyExists; }
    // "add route 0.0.0.0/1 dev 7: No such device (errno 19)"; empty on success.
    const std::string &message() const { return m_message; }

private:
    NetStatus(int errorNumber, std::string message) : m_errorNumber(errorNumber), m_message(std::move(message)) {}

    int m_errorNumber;
    std::string m_message;
};

// A value read from the OS, or the status of the failed read.
template <typename T>
class NetResult {
public:
    NetResult(T value) : m_value(std::move(value)), m_status(NetStatus::success()) {}
    NetResult(NetStatus failure) : m_status(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    const NetStatus &status() const { return m_status; }

private:
    std::optional<T> m_value;
    NetStatus m_status;
};

}  // namespace marvu
