#!/usr/bin/env python3
"""The layer check itself under test: it runs on small trees planted in a temporary folder, and on a
copy of the real tree with one upward include planted, and must pass or fail each as the table says.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-layers.py")
SOURCE = os.path.realpath(os.path.join(HERE, "..", ".."))

ALLOWED = ["framework/vesk/CriticalSection.h", "framework/vesk/FileFind.h", "framework/vesk/FileNameFind.h",
           "framework/vesk/GrowArray.h", "framework/vesk/RefString.h", "framework/vesk/WideFormat.h"]

# A tree that breaks no rule: one file per layer, each including the one below, the standalone
# libraries on their own, the archive with an allowed piece, a concern folder and the window's folder.
CLEAN = {
    "framework/vesk/CriticalSection.h": "#pragma once\n#include <windows.h>\n",
    "framework/vesk/FileFind.h": "#pragma once\n",
    "framework/vesk/FileNameFind.h": '#pragma once\n#include "framework/vesk/FileFind.h"\n',
    "framework/vesk/GrowArray.h": "#pragma once\n",
    "framework/vesk/RefString.h": '#pragma once\n#include "framework/vesk/WideFormat.h"\n',
    "framework/vesk/WideFormat.h": "#pragma once\n#include <cwchar>\n",
    "framework/vesk/Window.h": "#pragma once\n",
    "framework/vesk/Window.cpp": '#include "framework/vesk/Window.h"\n',
    "framework/text/Texts.h": '#pragma once\n#include "framework/vesk/RefString.h"\n',
    "imaging/Image.h": '#pragma once\n#include "framework/text/Texts.h"\n',
    "imaging/Image.cpp": '#include "imaging/Image.h"\n#include "Image.h"\n#include <gtest/gtest.h>\n',
    "viewer/window/ViewerWindow.h": '#pragma once\n#include "imaging/Image.h"\n#include "viewer/render/Scene.h"\n',
    "viewer/window/ViewerWindowPaint.cpp": '#include "viewer/window/ViewerWindow.h"\n',
    "viewer/render/Scene.h": '#pragma once\n#include "imaging/Image.h"\n',
    "viewer/render/Scene.cpp": '#include "viewer/render/Scene.h"\n',
    "viewer/Main.cpp": '#include "viewer/window/ViewerWindow.h"\n#include "dialogs/About.h"\n'
                       '#include "screentools/Tray.h"\n',
    "dialogs/About.h": '#pragma once\n#include "viewer/render/Scene.h"\n',
    "screentools/Tray.h": '#pragma once\n#include "framework/vesk/Window.h"\n#include "dialogs/About.h"\n',
    "imaging/ArchiveHost.cpp": '#include "archive/ArchiveApi.h"\n',
    "archive/ArchiveApi.h": "#pragma once\n#include <cstdint>\n",
    "codec/Exports.cpp": '#include "codec/Format.h"\n#include "parsers/Jpeg.h"\n#include <zlib.h>\n',
    "codec/Format.h": "#pragma once\n",
    "codec/parsers/Jpeg.h": "#pragma once\n",
    "archive/Plugin.cpp": '#include "archive/Names.h"\n#include "framework/vesk/FileNameFind.h"\n',
    "archive/Names.h": '#pragma once\n#include "framework/vesk/RefString.h"\n#include "framework/vesk/GrowArray.h"\n',
    "archive/CMakeLists.txt": "set(LORVA_ARCHIVE_FRAMEWORK_HEADERS\n  %s)\n" % "\n  ".join(ALLOWED),
    "tests/imaging/ImageTest.cpp": '#include "viewer/window/ViewerWindow.h"\n#include "codec/Format.h"\n'
                                   "TEST(Image, Works) {}\n",
    "tests/imaging/Fixtures.cpp": "int helper;\n",
    "tests/codec/fuzz/FuzzJpeg.cpp": '#include "codec/parsers/Jpeg.h"\n',
}

# (what is planted, files added or replaced, text the check must print; None: it must pass)
CASES = [
    ("the clean tree", {}, None),
    ("framework includes imaging", {"framework/text/Texts.cpp": '#include "imaging/Image.h"\n'},
     'framework/text/Texts.cpp:1: includes "imaging/Image.h": points up the layer order'),
    ("imaging includes viewer", {"imaging/Chain.cpp": '// why\n#include "viewer/render/Scene.h"\n'},
     'imaging/Chain.cpp:2: includes "viewer/render/Scene.h": points up'),
    ("viewer includes the dialogs", {"viewer/render/Menu.cpp": '#include "dialogs/About.h"\n'},
     "points up the layer order (dialogs is above viewer)"),
    ("a relative include up the order", {"framework/text/Texts.cpp": '#include "../../imaging/Image.h"\n'},
     'framework/text/Texts.cpp:1: includes "../../imaging/Image.h": points up'),
    ("an angle-bracket include up the order", {"imaging/Chain.cpp": "#include <viewer/render/Scene.h>\n"},
     "imaging/Chain.cpp:1: includes \"viewer/render/Scene.h\": points up"),
    ("a concern includes the window's header", {"viewer/render/Draw.cpp": '#include "viewer/window/ViewerWindow.h"\n'},
     "viewer/render/Draw.cpp:1: includes \"viewer/window/ViewerWindow.h\": a concern of the viewer never includes"),
    ("a nested concern includes the window's header",
     {"viewer/input/keys/Keys.h": '#pragma once\n#include "../../window/ViewerWindow.h"\n'},
     "viewer/input/keys/Keys.h:2:"),
    ("the dialogs include the screen tools", {"dialogs/Progress.cpp": '#include "screentools/Tray.h"\n'},
     "points up the layer order (screentools is above dialogs)"),
    ("codec includes the framework", {"codec/Exports.cpp": '#include "framework/vesk/WideFormat.h"\n'},
     "codec/Exports.cpp:1: includes \"framework/vesk/WideFormat.h\": codec/ stands alone"),
    ("codec includes the archive", {"codec/Format.h": '#pragma once\n#include "archive/Names.h"\n'},
     "codec/ stands alone"),
    ("archive includes a framework piece that is not header-only",
     {"archive/Plugin.cpp": '#include "framework/vesk/Window.h"\n'}, "archive/ stands alone"),
    ("archive includes another framework folder", {"archive/Names.h": '#include "framework/text/Texts.h"\n'},
     "archive/Names.h:1:"),
    ("archive includes imaging", {"archive/Plugin.cpp": '#include "imaging/Image.h"\n'}, "archive/ stands alone"),
    ("the program includes the codec library", {"imaging/Chain.cpp": '#include "codec/Format.h"\n'},
     "the program shares only binary interfaces with codec/"),
    ("the program includes the plug-in", {"viewer/Main.cpp": '#include "archive/Names.h"\n'},
     "the program shares only binary interfaces with archive/"),
    ("an allowed piece gets a source file", {"framework/vesk/GrowArray.cpp": "int grow;\n"},
     "framework/vesk/GrowArray.cpp: framework/vesk/GrowArray.h is allowed to archive/ only while it is header-only"),
    ("an allowed piece includes a piece that is not allowed",
     {"framework/vesk/RefString.h": '#pragma once\n#include "framework/vesk/Window.h"\n'},
     "framework/vesk/RefString.h:2: includes \"framework/vesk/Window.h\", which archive/ would compile"),
    ("archive/CMakeLists.txt names other pieces", {"archive/CMakeLists.txt": "set(LORVA_ARCHIVE_FRAMEWORK_HEADERS\n"
                                                   "  framework/vesk/RefString.h)\n"},
     "archive/CMakeLists.txt: LORVA_ARCHIVE_FRAMEWORK_HEADERS names framework/vesk/RefString.h"),
    ("a test file with another name", {"tests/imaging/ChainTests.cpp": "TEST(Chain, Works) {}\n"},
     "tests/imaging/ChainTests.cpp: test sources end in Test.cpp"),
    ("a test source named as a helper", {"tests/imaging/Helpers.cpp": "TEST_F(Chain, Works) {}\n"},
     "tests/imaging/Helpers.cpp: test sources end in Test.cpp"),
    ("a test file that no target compiles", {"tests/imaging/ForgottenTest.cpp": "TEST(Forgotten, Runs) {}\n"},
     "tests/imaging/ForgottenTest.cpp: compiled by no target"),
]

# Files the planted build compiles (the rest of tests/ must then be reported as left out).
COMPILED = ["tests/imaging/ImageTest.cpp", "tests/imaging/Fixtures.cpp", "tests/imaging/ChainTests.cpp",
            "tests/imaging/Helpers.cpp"]


def plant(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root, compile_commands=None):
    command = [sys.executable, CHECK, "--source", root]
    if compile_commands:
        command += ["--compile-commands", compile_commands]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="lorva-layers-") as temp:
        for number, (what, files, expected) in enumerate(CASES):
            root = os.path.join(temp, "case%02d" % number)
            plant(root, CLEAN)
            plant(root, files)
            commands = os.path.join(root, "compile_commands.json")
            with open(commands, "w", encoding="utf-8") as f:
                json.dump([{"directory": root, "file": os.path.join(root, rel), "command": "c++"}
                           for rel in COMPILED], f)
            code, output = run_check(root, commands)
            ok = code == 0 if expected is None else (code == 1 and expected in output)
            print("%s %s" % ("ok:  " if ok else "FAIL:", what))
            if not ok:
                failures += 1
                print("  expected %s; exit %d, printed:\n%s" % (
                    "a pass" if expected is None else "exit 1 with: " + expected, code, output))

        # The real tree as it stands passes the include rules; with one upward include planted in a
        # copy of it, the check fails and names the file.
        copy = os.path.join(temp, "tree")
        for top in ("framework", "imaging", "viewer", "dialogs", "screentools", "codec", "archive"):
            if os.path.isdir(os.path.join(SOURCE, top)):
                shutil.copytree(os.path.join(SOURCE, top), os.path.join(copy, top))
        code, output = run_check(copy)
        ok = code == 0
        print("%s the real tree's includes" % ("ok:  " if ok else "FAIL:"))
        if not ok:
            failures += 1
            print(output)
        target = os.path.join(copy, "framework", "dpi", "UiMetrics.cpp")
        with open(target, encoding="utf-8") as f:
            text = f.read()
        with open(target, "w", encoding="utf-8") as f:
            f.write('#include "imaging/CurrentImage.h"\n' + text)
        code, output = run_check(copy)
        ok = code == 1 and 'framework/dpi/UiMetrics.cpp:1: includes "imaging/CurrentImage.h": points up' in output
        print("%s the real tree with an upward include planted" % ("ok:  " if ok else "FAIL:"))
        print("  the check printed: " + output.strip().replace("\n", "\n  "))
        if not ok:
            failures += 1
    print("layer check self-test: %d of %d failed" % (failures, len(CASES) + 2))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
