#!/bin/bash
# Creates a Wine prefix fit for running Lorva and its tests: Windows 10, no crash dialog, a virtual
# desktop (fast window destruction), and Wine's fonts installed where DirectWrite finds them.
#   wine-prefix.sh PREFIX [--with-7zip DLL]
# Does nothing when PREFIX is already complete. Safe to call from several processes at once.
set -euo pipefail
prefix=$1
shift
sevenzip=""
if [ "${1:-}" = "--with-7zip" ]; then
    sevenzip=$2
fi

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.lorva-ready" ]; then
    exit 0
fi

staging="$prefix.new.$$"
rm -rf "$staging" "$prefix"
mkdir -p "$staging"
export WINEPREFIX=$staging
export WINEDEBUG=-all
# No Mono or Gecko installer prompts, no menu entries on the host.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset DISPLAY

regfile=$(mktemp --suffix=.reg)
trap 'rm -f "$regfile"' EXIT
{
    printf 'REGEDIT4\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine]\r\n"Version"="win10"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1280x800"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]\r\n"winemenubuilder.exe"=""\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n'
    for font in /usr/share/wine/fonts/*.ttf; do
        name=$(basename "$font" .ttf)
        case $name in
            tahoma) label="Tahoma" ;;
            tahomabd) label="Tahoma Bold" ;;
            courier) label="Courier New" ;;
            marlett) label="Marlett" ;;
            symbol) label="Symbol" ;;
            wingding) label="Wingdings" ;;
            webdings) label="Webdings" ;;
            *) label=$name ;;
        esac
        printf '"%s (TrueType)"="%s.ttf"\r\n' "$label" "$name"
    done
    printf '\r\n'
    if [ -n "$sevenzip" ]; then
        printf '[HKEY_LOCAL_MACHINE\\Software\\7-Zip]\r\n"Path64"="C:\\\\Program Files\\\\7-Zip\\\\"\r\n"Path"="C:\\\\Program Files\\\\7-Zip\\\\"\r\n\r\n'
    fi
} >"$regfile"

# The first Wine command creates the prefix.
wine regedit /S "Z:${regfile//\//\\}" </dev/null >/dev/null 2>&1
mkdir -p "$staging/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/*.ttf "$staging/drive_c/windows/Fonts/"
if [ -n "$sevenzip" ]; then
    mkdir -p "$staging/drive_c/Program Files/7-Zip"
    cp "$sevenzip" "$staging/drive_c/Program Files/7-Zip/7z.dll"
fi
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
if ! grep -q '"Version"="win10"' "$staging/user.reg"; then
    echo "wine-prefix: creating $prefix failed" >&2
    exit 1
fi
touch "$staging/.lorva-ready"
mv "$staging" "$prefix"
