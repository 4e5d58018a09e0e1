#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// Why a channel operation failed: an error code (error_codes.h) and, where
// the system said why, its reason for a person ("/dev/ttyUSB0: no such
// device"). A write that ran into trouble after it began says how many of
// its bytes went (`sent`); one refused before it began has none.
struct ChannelError {
    int code = 0;
    std::string reason;
    std::optional<int> sent;
};

// The error side of an Expected, so that a function can return either side.
template <typename E> struct Unexpected { E error; };

// A result or the error that stands in its place (std::expected in a
// smaller form, for C++20).
template <typename T, typename E> class Expected {
public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

// What Write, Read and Purge return: a byte count (0 for a purge) or why not.
using ChannelResult = Expected<int, ChannelError>;

inline Unexpected<ChannelError> ChannelFailure(int code, std::string reason = {}) {
    return {ChannelError{code, std::move(reason), std::nullopt}};
}

// A write that failed after `sent` of its bytes went.
inline Unexpected<ChannelError> WriteFailure(int code, int sent, std::string reason = {}) {
    return {ChannelError{code, std::move(reason), sent}};
}
