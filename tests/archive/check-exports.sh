#!/bin/bash
# Checks that archive.dll exports only Lorva_QueryArchivePlugin and imports only system DLLs.
# Usage: check-exports.sh path/to/archive.dll
set -euo pipefail
dump=$(x86_64-w64-mingw32-objdump -p "$1")
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF} on && /^$/ {on=0}' <<<"$dump")
if [ "$exports" != "Lorva_QueryArchivePlugin" ]; then
    echo "unexpected exports: $exports" >&2
    exit 1
fi
allowed=" ADVAPI32.dll KERNEL32.dll msvcrt.dll ole32.dll OLEAUT32.dll USER32.dll VERSION.dll "
status=0
while read -r name; do
    case "$allowed" in
        *" $name "*) ;;
        *) echo "unexpected import: $name" >&2; status=1 ;;
    esac
done < <(grep -E '^[[:space:]]*DLL Name:' <<<"$dump" | awk '{print $3}')
[ "$status" = 0 ] && echo "archive.dll: one export, system imports only"
exit $status
