#pragma once

#include "utils/exception_text.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace marvu {

// The value of an asynchronous load: loading, data or error. A reload keeps the data of the last
// load while it runs (loading with a value), so a screen can keep showing it; an error carries no
// data. Immutable.
template <typename T>
class AsyncValue {
public:
    static AsyncValue loading() { return AsyncValue(std::nullopt, nullptr, true); }
    static AsyncValue data(T value) { return AsyncValue(std::move(value), nullptr, false); }
    static AsyncValue error(std::exception_ptr error) { return AsyncValue(std::nullopt, std::move(error), false); }

    // Loading again, keeping this value's data when it has any.
    AsyncValue reloading() const { return AsyncValue(m_value, nullptr, true); }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return m_error != nullptr; }

    const T &value() const
    {
        if (!m_value)
            throw std::logic_error("AsyncValue has no data");
        return *m_value;
    }

    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    std::exception_ptr error() const { return m_error; }

    // The printable form of the error; empty without one.
    QString errorText() const { return m_error ? exceptionText(m_error) : QString(); }

private:
    AsyncValue(std::optional<T> value, std::exception_ptr error, bool loading)
        : m_value(std::move(value)), m_error(std::move(error)), m_loading(loading)
    {
    }

    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_loading;
};

}  // namespace marvu
