#!/bin/bash
# Builds what running needs (the program, image.dll, the archive plug-in and the sample picture; not the
# test programs) and starts Lorva under Wine on the given picture, or on a sample picture that the
# build makes. Without a display it runs on a virtual one, saves a screenshot of the window and says where.
#   scripts/run.sh [PICTURE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LORVA_BUILD_DIR=${LORVA_BUILD_DIR:-$root/build}
build=$LORVA_BUILD_DIR

bash "$root/scripts/build.sh" --target lorva_run
deps=$(bash "$root/deps/build-deps.sh" --print-prefix | tail -n 1)
prefix=$build/run-prefix
# A prefix of its own, with 7-Zip's library where an installation puts it, so that archives open.
bash "$root/scripts/wine-prefix.sh" "$prefix" --with-7zip "$deps/bin/7z.dll"

picture=${1:-$build/sample/lorva-sample.png}
picture=$(realpath "$picture")
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
winpath="Z:${picture//\//\\}"

if [ -n "${DISPLAY:-}" ]; then
    exec wine "$build/bin/Lorva.exe" "$winpath"
fi

fdfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp </dev/null >"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$fdfile")"
rm -f "$fdfile"
trap 'wineserver -k 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true' EXIT

wine "$build/bin/Lorva.exe" "$winpath" </dev/null >"$build/run.log" 2>&1 &
disown  # ended by the exit trap: no "Killed" notice
# Wine's first start on a new display can take many seconds: look at the screen every second until the
# picture is on it (the desktop and the window's frame alone have few colours), for at most
# LORVA_RUN_SECONDS, then once more after the paint has settled.
shot=$build/screenshot.png
deadline=$(( $(date +%s) + ${LORVA_RUN_SECONDS:-40} ))
while :; do
    sleep 1
    /usr/bin/import -display "$DISPLAY" -window root "$shot"
    colours=$(/usr/bin/identify -format %k "$shot" 2>/dev/null || echo 0)
    [ "${colours:-0}" -ge 1000 ] && break
    [ "$(date +%s)" -ge "$deadline" ] && break
done
sleep 1
/usr/bin/import -display "$DISPLAY" -window root "$shot"
echo "No display: Lorva ran on a virtual one ($DISPLAY). Screenshot: $shot"
