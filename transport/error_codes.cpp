/*
 * Maps a word of line-error flags to a single error code; the first set flag in a fixed priority
 * order wins.
 */
#include "error_codes.h"

int LineErrorCode(std::uint32_t errors) {
    struct Priority {
        std::uint32_t flag;
        int code;
    };
    static constexpr Priority kOrder[] = {
        {LineError::kMode, ErrMode},       {LineError::kBreak, ErrBreak},
        {LineError::kFrame, ErrFraming},   {LineError::kIoe, ErrIo},
        {LineError::kOverrun, ErrOverrun}, {LineError::kRxOver, ErrRxOver},
        {LineError::kRxParity, ErrParity}, {LineError::kTxFull, ErrTxFull},
        {LineError::kDns, ErrNotSelected}, {LineError::kPto, ErrParallelTimeout},
        {LineError::kOop, ErrOutOfPaper},
    };
    for (const Priority& p : kOrder) {
        if (errors & p.flag) {
            return p.code;
        }
    }
    // A word with no listed flag set, zero included, gives the time-out code.
    return ErrTimeout;
}
