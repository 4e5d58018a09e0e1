/*
 * Maps code page 932 bytes to the camera's character codes through a table of runs, and decides
 * which typed characters the filtering edit takes. A typed character is first turned into a single
 * byte (ASCII or half-width katakana), and that byte is then looked up in the runs.
 */
#include "char_filter.h"

#include "cp932.h"

namespace {

// Bytes `first` to `last` take codes from `firstCode` upward, in step. Upper and lower case
// letters share codes 10 to 35.
struct CodeRun {
    unsigned char first;
    unsigned char last;
    int firstCode;
};

// The camera's character set, as runs of bytes with consecutive codes.
constexpr CodeRun kCameraCodes[] = {
    {'0', '9', 0},     {'A', 'Z', 10},    {'a', 'z', 10},  {0xB1, 0xDD, 136}, // ｱ to ﾝ
    {0xAC, 0xAF, 195},                                                        // ｬ ｭ ｮ ｯ
    {'!', '!', 203},   {'?', '?', 204},   {'/', '/', 205}, {' ', ' ', 207},
    {'+', '+', 208},   {'-', '-', 209},   {'&', '&', 220}, {'(', ')', 221},
    {':', ';', 225},   {'.', '.', 227},   {'~', '~', 228}, {0xDE, 0xDF, 240}, // ﾞ ﾟ
    {',', ',', 242},   {0xA6, 0xA6, 243},                                     // ｦ
};

} // namespace

// Linear scan; the runs do not overlap, so at most one matches. For example, 'c' gives 10 + 2 =
// 12, the same code as 'C'.
int CameraCharCode(unsigned char byte) {
    for (const CodeRun& run : kCameraCodes) {
        if (byte >= run.first && byte <= run.last) {
            return run.firstCode + (byte - run.first);
        }
    }
    return -1;
}

bool IsCameraChar(unsigned char byte) {
    return CameraCharCode(byte) != -1;
}

std::optional<unsigned char> CameraByteOf(char32_t c) {
    // Bytes 0x80 and above can only come from the katakana range; any other non-ASCII character
    // gives none.
    if (c < 0x80) {
        return static_cast<unsigned char>(c);
    }
    return HalfWidthKanaToCp932(c);
}

bool CharFilterAccepts(char32_t c) {
    if (c == kBackspace) {
        return true;
    }
    const auto byte = CameraByteOf(c);
    // '~' has a camera code but is still refused. ASCII outside every run, such as '#' or control
    // characters other than backspace, fails IsCameraChar.
    return byte && *byte != '~' && IsCameraChar(*byte);
}
