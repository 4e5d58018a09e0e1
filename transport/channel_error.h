#pragma once

#include "result.h"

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

// What Write, Read and Purge return: a byte count (0 for a purge) or why not.
using ChannelResult = Result<int, ChannelError>;

inline Failure<ChannelError> ChannelFailure(int code, std::string reason = {}) {
    return Failure(ChannelError{code, std::move(reason), std::nullopt});
}

// A write that failed after `sent` of its bytes went.
inline Failure<ChannelError> WriteFailure(int code, int sent, std::string reason = {}) {
    return Failure(ChannelError{code, std::move(reason), sent});
}
