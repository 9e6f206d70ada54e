#!/bin/bash
# Compiler launcher: runs one compiler process while holding one of a machine-wide set of slots, so
# that several build trees on one machine (work trees, CI) together never run more compilers than
# there are cores and memory for.
#   compile-slot.sh COMPILER ARGS...
slots=${LORVA_COMPILE_SLOTS:-$(nproc)}
dir=/tmp/lorva-compile-slots
mkdir -p "$dir" 2>/dev/null
while :; do
    for ((i = 1; i <= slots; i++)); do
        exec {fd}>>"$dir/slot-$i"
        if flock -n "$fd"; then
            "$@"
            exit $?
        fi
        exec {fd}>&-
    done
    sleep 0.2
done
