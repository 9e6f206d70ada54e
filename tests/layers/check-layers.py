#!/usr/bin/env python3
"""The house rules that the compiler does not enforce, read from the tree's include lines and the
build's compile commands.

Layers: framework -> imaging -> viewer -> dialogs -> screentools. A file never includes from a layer above
its own; the screen tools use the dialog kit, the dialogs know nothing of the screen tools. codec/ and archive/ stand alone: they
include nothing of the program (archive/ only the header-only pieces of framework/vesk named below and
in archive/CMakeLists.txt), and the program includes nothing of theirs: they share binary interfaces
only. A concern folder of the viewer (viewer/<folder>/, all but the window's own viewer/window/) never
includes the window's header ViewerWindow.h. tests/ may include anything.

With --compile-commands it also checks that no test file is left out of the build: every .cpp and .c
under tests/ is compiled by some target, and every test source (a file with GoogleTest TEST macros)
ends in Test.cpp.

Prints one line per fault and exits 1 when there is any; 0 otherwise.
"""

import argparse
import json
import os
import re
import sys

# Program layers, lowest first.
PROGRAM_RANKS = {"framework": 0, "imaging": 1, "viewer": 2, "dialogs": 3, "screentools": 4}
STANDALONE = ("codec", "archive")
SOURCE_SUFFIXES = (".cpp", ".c", ".h", ".hpp", ".inc", ".rc")

# The allowed exceptions, all of them.
# The program's entry wires the seam for calls up the layer order, so it may include any program layer.
ENTRY_POINT = "viewer/Main.cpp"
# The archive plug-in's binary interface: plain records and function types that the program's archive host
# speaks; it includes nothing but the C++ standard headers.
ARCHIVE_INTERFACE = "archive/ArchiveApi.h"
# The header-only pieces of framework/vesk that the archive plug-in compiles as its own copies.
ARCHIVE_FRAMEWORK_HEADERS = (
    "framework/vesk/CriticalSection.h",
    "framework/vesk/FileFind.h",
    "framework/vesk/FileNameFind.h",
    "framework/vesk/GrowArray.h",
    "framework/vesk/RefString.h",
    "framework/vesk/WideFormat.h",
)
# The window's own folder and header: the one place that includes the header.
WINDOW_FOLDER = "viewer/window"
WINDOW_HEADER = "ViewerWindow.h"
# Test sources that no CMake target compiles: the fuzz targets, built natively with clang by
# tests/codec/fuzz/run-fuzz.sh.
UNBUILT_TEST_SOURCES = re.compile(r"^tests/codec/fuzz/Fuzz[A-Za-z0-9]*\.cpp$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
TEST_MACRO = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(", re.M)
ARCHIVE_LIST = re.compile(r"set\(\s*LORVA_ARCHIVE_FRAMEWORK_HEADERS\s+([^)]*)\)", re.S)


def top_folder(rel):
    return rel.split("/", 1)[0]


def source_files(root, tops):
    for top in tops:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes_of(root, rel):
    """(line number, text as written, resolved path relative to root or None) for each include."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    here = os.path.dirname(rel)
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, target = m.group(1), m.group(2).replace("\\", "/")
        candidates = [os.path.join(here, target), target] if kind == '"' else [target]
        resolved = None
        for candidate in candidates:
            path = os.path.normpath(candidate).replace(os.sep, "/")
            if not path.startswith("../") and os.path.isfile(os.path.join(root, path)):
                resolved = path
                break
        yield number, target, resolved


def is_program(rel):
    return top_folder(rel) in PROGRAM_RANKS


def include_fault(rel, included):
    """Why `rel` may not include `included` (both relative to the root), or None."""
    src, dst = top_folder(rel), top_folder(included)
    if src in STANDALONE:
        if dst == src:
            return None
        if src == "archive" and included in ARCHIVE_FRAMEWORK_HEADERS:
            return None
        if src == "archive":
            return "archive/ stands alone: it may include only the header-only pieces " \
                   "of framework/vesk named in the layer check and in archive/CMakeLists.txt"
        return "codec/ stands alone: it includes nothing outside codec/"
    if src not in PROGRAM_RANKS:
        return None
    if included == ARCHIVE_INTERFACE:
        return None
    if dst in STANDALONE:
        return "the program shares only binary interfaces with %s/; it includes none of its files" % dst
    if dst not in PROGRAM_RANKS:
        return None
    if rel.startswith("viewer/") and "/" in rel[len("viewer/"):]:
        folder = rel.rsplit("/", 1)[0]
        if folder != WINDOW_FOLDER and not folder.startswith(WINDOW_FOLDER + "/") and \
                os.path.basename(included) == WINDOW_HEADER:
            return "a concern of the viewer never includes the window's header %s" % WINDOW_HEADER
    if rel == ENTRY_POINT:
        return None
    if PROGRAM_RANKS[dst] > PROGRAM_RANKS[src]:
        return "points up the layer order (%s is above %s)" % (dst, src)
    return None


def check_includes(root):
    faults = []
    tops = [t for t in list(PROGRAM_RANKS) + list(STANDALONE) if os.path.isdir(os.path.join(root, t))]
    for rel in source_files(root, tops):
        for number, target, resolved in includes_of(root, rel):
            if resolved is None:
                continue
            why = include_fault(rel, resolved)
            if why:
                faults.append("%s:%d: includes \"%s\": %s" % (rel, number, target, why))
    return faults


def check_archive_pieces(root):
    """The allowed framework pieces: named alike in archive/CMakeLists.txt, header-only, and including
    nothing of the program but each other."""
    faults = []
    cmake = os.path.join(root, "archive", "CMakeLists.txt")
    named = []
    if os.path.isfile(cmake):
        with open(cmake, encoding="utf-8") as f:
            m = ARCHIVE_LIST.search(f.read())
        if m:
            named = [w.replace("${CMAKE_SOURCE_DIR}/", "") for w in m.group(1).split() if not w.startswith("#")]
    if sorted(named) != sorted(ARCHIVE_FRAMEWORK_HEADERS):
        faults.append("archive/CMakeLists.txt: LORVA_ARCHIVE_FRAMEWORK_HEADERS names %s; the layer check "
                      "allows %s" % (" ".join(sorted(named)) or "nothing", " ".join(ARCHIVE_FRAMEWORK_HEADERS)))
    for header in ARCHIVE_FRAMEWORK_HEADERS:
        if not os.path.isfile(os.path.join(root, header)):
            faults.append("%s: allowed to archive/ but missing" % header)
            continue
        stem = os.path.splitext(header)[0]
        for suffix in (".cpp", ".c"):
            if os.path.isfile(os.path.join(root, stem + suffix)):
                faults.append("%s%s: %s is allowed to archive/ only while it is header-only"
                              % (stem, suffix, header))
        for number, target, resolved in includes_of(root, header):
            if resolved is not None and resolved not in ARCHIVE_FRAMEWORK_HEADERS:
                faults.append("%s:%d: includes \"%s\", which archive/ would compile through it but may not "
                              "include" % (header, number, target))
    return faults


def check_test_sources(root, compile_commands):
    faults = []
    try:
        with open(compile_commands, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as error:
        return ["%s: cannot be read (%s)" % (compile_commands, error)]
    compiled = set()
    for entry in entries:
        path = entry.get("file", "")
        if not os.path.isabs(path):
            path = os.path.join(entry.get("directory", ""), path)
        compiled.add(os.path.realpath(path))
    tests = os.path.join(root, "tests")
    for folder, dirs, files in os.walk(tests):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".c")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            if os.path.realpath(full) not in compiled and not UNBUILT_TEST_SOURCES.match(rel):
                faults.append("%s: compiled by no target, so its tests would never run" % rel)
            with open(full, encoding="utf-8", errors="replace") as f:
                has_tests = TEST_MACRO.search(f.read()) is not None
            if name.endswith("Tests.cpp") or (has_tests and not name.endswith("Test.cpp")):
                faults.append("%s: test sources end in Test.cpp" % rel)
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--compile-commands", help="the build's compile_commands.json")
    args = parser.parse_args()
    root = os.path.realpath(args.source)
    faults = check_includes(root) + check_archive_pieces(root)
    if args.compile_commands:
        faults += check_test_sources(root, args.compile_commands)
    for fault in faults:
        print(fault)
    if faults:
        print("layer check: %d fault(s)" % len(faults))
        return 1
    print("layer check: no faults")
    return 0


if __name__ == "__main__":
    sys.exit(main())
