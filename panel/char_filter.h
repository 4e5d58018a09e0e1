#pragma once

#include <optional>

// The camera's character set and the character rule of the filtering edit
// control (CCharFilterEdit).

// The camera's code for a code page 932 byte, or -1 when the camera has none.
int CameraCharCode(unsigned char byte);

bool IsCameraChar(unsigned char byte);

// The single code page 932 byte of a typed character: ASCII as itself, the
// half-width katakana U+FF61 to U+FF9F as A1 to DF; none for anything else.
std::optional<unsigned char> CameraByteOf(char32_t c);

inline constexpr char32_t kBackspace = 8;

// Whether the edit takes typed character `c`: backspace, and every character
// of the camera's set except "~". Any other character, also every one that
// would take two bytes in code page 932, is refused (the edit then tells its
// parent and beeps).
bool CharFilterAccepts(char32_t c);
