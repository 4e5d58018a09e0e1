#!/usr/bin/env bash
# Writes a PNG of every dialog and of the control panel, without a display,
# into the folder given (default: screenshots/ in the repository):
#   template_<id>_<en|ja>.png   every dialog template as laid out
#   icon_128.png                the application icon
#   manual_command.png, command_menu_en.png, command_menu_ja.png
#                               the service dialogs as an operator first sees them
#   panel_model<N>.png          the control panel after its initial update
#   comm_select.png, serial_port.png, about.png, main_frame.png,
#   interface_menu.png, interface_menu_service.png
#                               the application's windows and its Interface menu
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/screenshots}"
"$here/scripts/setup.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
programs=(vrq-screenshots vrq-service-screenshots vrq-panel-screenshots vrq-app-screenshots)
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" >/dev/null
export QT_QPA_PLATFORM=offscreen
"$build/ui/vrq-screenshots" "$out"
"$build/service/vrq-service-screenshots" "$out"
"$build/panel/vrq-panel-screenshots" "$out"
"$build/app/vrq-app-screenshots" "$out"
echo "screenshots written to $out"
