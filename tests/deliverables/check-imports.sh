#!/bin/bash
# Checks that each deliverable imports system DLLs only (the MinGW runtimes are linked in statically,
# the third-party libraries too, and the program loads image.dll and the plug-in at run time).
# "System DLL" means one of the DLLs below, which every 64-bit Windows 10 and later ships in
# System32 and nobody installs with the program. A deliverable may be held to fewer of them.
# Usage: check-imports.sh binary[=DLL,DLL,...] ...
set -euo pipefail
system="advapi32.dll comctl32.dll comdlg32.dll d2d1.dll dwmapi.dll dwrite.dll gdi32.dll gdiplus.dll
kernel32.dll msimg32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll
version.dll windowscodecs.dll"
lower() { tr 'A-Z' 'a-z'; }
# Whether the first word is one of the rest.
among() { local name=$1 item; shift; for item in "$@"; do [ "$item" = "$name" ] && return 0; done; return 1; }
status=0
for arg in "$@"; do
    binary=${arg%%=*}
    allowed=$system
    if [ "$arg" != "$binary" ]; then
        allowed=$(tr ',' ' ' <<<"${arg#*=}" | lower)
        for name in $allowed; do
            among "$name" $system || { echo "$name is not a system DLL" >&2; status=1; }
        done
    fi
    [ -f "$binary" ] || { echo "missing: $binary" >&2; status=1; continue; }
    imports=$(x86_64-w64-mingw32-objdump -p "$binary" | awk '/^[[:space:]]*DLL Name:/ {print $3}' | lower)
    [ -n "$imports" ] || { echo "$(basename "$binary"): no import table read" >&2; status=1; continue; }
    bad=0
    for name in $imports; do
        among "$name" $allowed || { echo "$(basename "$binary") imports $name" >&2; bad=1; }
    done
    [ "$bad" = 0 ] && echo "$(basename "$binary"): system imports only ($(tr '\n' ' ' <<<"$imports"| sed 's/ $//'))"
    [ "$bad" = 0 ] || status=1
done
exit $status
