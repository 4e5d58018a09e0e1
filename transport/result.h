#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// What an operation that can fail gives back, in every layer below the GUI:
// the value, or an error. The channels' error is a ChannelError (an error
// code and the system's reason); the model's, the files' and the
// simulator's is by default a text for a person ("profile.ini: Permission
// denied"). Shaped like std::expected, so that callers read the same either
// way:
//
//     const Result<std::vector<std::uint8_t>> bytes = FileIo::ReadFile(path, limit);
//     if (!bytes) {
//         std::fprintf(stderr, "vrqctl: %s\n", bytes.error().c_str());
//         return kExitFailed;
//     }
//     Use(*bytes);
//
// Nothing here throws; asking a failed result for its value is a programming
// error and ends the program at once, with the error text, rather than going
// on with garbage.

// The failing side, as std::unexpected: `return Failure(path + ": not a regular file");`
template <typename E> class Failure {
public:
    explicit Failure(E error) : m_error(std::move(error)) {}

    E& error() & { return m_error; }
    E&& error() && { return std::move(m_error); }

private:
    E m_error;
};
Failure(const char*)->Failure<std::string>;

template <typename T, typename E = std::string> class Result {
public:
    template <typename U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Result> && std::is_constructible_v<T, U&&>)
        Result(U&& value)
        : m_state(std::in_place_index<0>, std::forward<U>(value)) {}

    template <typename G>
    requires std::is_constructible_v<E, G&&> Result(Failure<G> failure)
        : m_state(std::in_place_index<1>, std::move(failure).error()) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return Checked(*this); }
    const T& value() const& { return Checked(*this); }
    T&& value() && { return std::move(Checked(*this)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only for a failed result.
    const E& error() const { return std::get<1>(m_state); }

private:
    template <typename Self> static auto& Checked(Self& self) {
        if (!self.has_value()) {
            if constexpr (std::is_same_v<E, std::string>) {
                std::fprintf(stderr, "value of a failed result: %s\n", self.error().c_str());
            }
            std::abort();
        }
        return std::get<0>(self.m_state);
    }

    std::variant<T, E> m_state;
};

// An operation that gives nothing back but can fail.
template <typename E> class Result<void, E> {
public:
    Result() = default;

    template <typename G>
    requires std::is_constructible_v<E, G&&> Result(Failure<G> failure)
        : m_failed(true), m_error(std::move(failure).error()) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }

    // Only for a failed result.
    const E& error() const { return m_error; }

private:
    bool m_failed = false;
    E m_error{};
};
