#pragma once

// Icon 128, the application icon (a camera, 48 by 48), as XPM text: Qt loads
// it with QPixmap(AppIconXpm()), and icon_128.xpm itself can be installed as
// a desktop icon.
const char* const* AppIconXpm();
