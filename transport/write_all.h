#pragma once

#include <string_view>

// Writes all of `bytes` to the descriptor `fd` (not owned), going on after
// an interrupted or short write. False when the descriptor takes no more.
bool WriteAll(int fd, std::string_view bytes);
