/*
 * Hands out the XPM line array included from icon_128.xpm as it is.
 */
#include "icon_128.h"

#include "icon_128.xpm"

const char* const* AppIconXpm() {
    return icon_128_xpm;
}
