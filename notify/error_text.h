#pragma once

#include <string>

class CErrorState;

// String resource id of the message of `code` (code 1's id for codes outside 0 to 27).
int ErrorStringId(int code);

// "ERROR - %1" filled with the message of `code`.
std::string ErrorMessage(int code);

// Shows ErrorMessage() of the last error of `errors` in the error box of the
// current notifier, with the stored detail; a time-out without one is told
// where it happened.
void ShowLastError(const CErrorState& errors);

// The board messages of a Camera Link library's initialisation: "Board Open
// Error" for a negative `initStatus`, "Board Open Warning" for a positive
// one, nothing for 0.
void ShowBoardStatus(int initStatus);
