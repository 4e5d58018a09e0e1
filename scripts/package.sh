#!/usr/bin/env bash
# Builds the Debian package in the plain build folder, checks it with lintian
# (an error fails the run) and AppStream's pedantic validation, installs it the
# way a user does (apt-get install ./vrq-remote_<version>_<arch>.deb), tries
# the installed programs and desktop files, and removes the package again.
#   scripts/package.sh [--keep]   --keep leaves the package installed
# Needs root (or sudo) for apt-get.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="$here/build"
keep=false
if [ "${1:-}" = "--keep" ]; then keep=true; fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# The build's install prefix is left as it is: the package lays out its files
# under /usr whatever it says.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "== Building the package"
cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
deb="$build/vrq-remote_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

# The package's own files, checked before it is installed.
contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
arch_libdir="usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
app_id=com.norvane.vrq_remote
expected=(
  ./usr/bin/vrq-remote ./usr/bin/vrqctl ./usr/bin/vrq-camsim
  "./$arch_libdir/vrq-remote/libclsersim.so"
  "./usr/share/applications/$app_id.desktop"
  ./usr/share/mime/packages/vrq-remote.xml
  "./usr/share/metainfo/$app_id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  ./usr/share/man/man1/vrqctl.1.gz ./usr/share/man/man1/vrq-remote.1.gz
  ./usr/share/man/man1/vrq-camsim.1.gz
  ./usr/share/doc/vrq-remote/copyright ./usr/share/doc/vrq-remote/changelog.gz
  ./usr/lib/python3/dist-packages/vrq/__init__.py
  ./usr/lib/python3/dist-packages/vrq/__init__.pyi
)
for size in 16 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || { echo "the package lacks $file" >&2; exit 1; }
done

# Nothing outside /usr, nothing under /usr/local, whatever the build's prefix.
misplaced="$(awk '$0 != "./" && ($0 !~ /^\.\/usr\// || $0 ~ /^\.\/usr\/local\//)' <<<"$contents")"
[ -z "$misplaced" ] || { echo "the package holds files outside /usr: $misplaced" >&2; exit 1; }
changelog_version="$(dpkg-deb --fsys-tarfile "$deb" |
  tar -xOf - ./usr/share/doc/vrq-remote/changelog.gz | gzip -dc | sed -n '1s/^vrq-remote (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] ||
  { echo "the changelog's newest entry is '$changelog_version', not $version" >&2; exit 1; }

echo "== lintian"
# Every tag is shown; an error fails the run.
if ! lintian --display-info --fail-on error "$deb"; then
  echo "lintian found errors in $(basename "$deb")" >&2
  exit 1
fi

echo "== AppStream (pedantic)"
staged="$(mktemp -d)"
dpkg-deb -x "$deb" "$staged"
appstream="$(appstreamcli validate-tree --pedantic --no-net "$staged" 2>&1 || true)"
rm -rf "$staged"
echo "$appstream"
if grep -q '^[EWIP]:' <<<"$appstream"; then
  echo "AppStream finds issues in the package's files" >&2
  exit 1
fi

installed=false
remove() {
  if $installed && ! $keep; then
    echo "== Removing the package"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq vrq-remote >/dev/null
  fi
}
trap remove EXIT

echo "== Installing $(basename "$deb")"
installed=true
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

echo "== Trying the installed programs"
# Run from elsewhere, so nothing from the build folder can stand in.
cd /
[ "$(command -v vrqctl)" = /usr/bin/vrqctl ] || { echo "vrqctl is not the installed one" >&2; exit 1; }
vrqctl --version
vrq-camsim --version
values="$(vrqctl --simulate read-all)"
head -n 3 <<<"$values"
lines="$(wc -l <<<"$values")"
[ "$lines" -gt 20 ] || { echo "read-all printed only $lines lines" >&2; exit 1; }
vrqctl --library "/$arch_libdir/vrq-remote/libclsersim.so" get 0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM vrq-remote --help | head -n 1
for page in vrqctl vrq-remote vrq-camsim; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null || true)"
  [ -z "$warnings" ] || { echo "man $page: $warnings" >&2; exit 1; }
done
echo "manual pages: vrqctl(1) vrq-remote(1) vrq-camsim(1)"
# The installed vrq module, imported by the system's interpreter from its own
# folder, under the same tests as the build's, against the installed simulator.
module="$(/usr/bin/python3 -I -c 'import vrq; print(vrq.__file__)')"
[ "$module" = /usr/lib/python3/dist-packages/vrq/__init__.py ] ||
  { echo "python3 imports vrq from $module" >&2; exit 1; }
VRQ_CAMSIM=/usr/bin/vrq-camsim VRQ_CLSERSIM="/$arch_libdir/vrq-remote/libclsersim.so" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$here/tests/python"
desktop-file-validate "/usr/share/applications/$app_id.desktop"
echo "desktop entry valid"
appstreamcli validate --pedantic --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<release version=\"$version\"" "/usr/share/metainfo/$app_id.metainfo.xml" ||
  { echo "the metainfo names no release $version" >&2; exit 1; }
echo "package checked"
