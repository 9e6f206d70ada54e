#!/bin/bash
# Checks that archive.dll exports only Lorva_QueryArchivePlugin (its imports are checked with the
# other deliverables' by tests/deliverables/check-imports.sh).
# Usage: check-exports.sh path/to/archive.dll
set -euo pipefail
dump=$(x86_64-w64-mingw32-objdump -p "$1")
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF} on && /^$/ {on=0}' <<<"$dump")
if [ "$exports" != "Lorva_QueryArchivePlugin" ]; then
    echo "unexpected exports: $exports" >&2
    exit 1
fi
echo "archive.dll: one export"
