#!/usr/bin/env python3
"""The layer check on a small tree of its own: clean, then with each kind of fault planted.

    tests/docs/layer_check_test.py CHECK_LAYERS WORK_DIR
"""
import os
import shutil
import subprocess
import sys

MAP = """# The map

<!-- layer table -->
| room | may include | |
| --- | --- | --- |
| `platform/` | nothing | |
| `shell/` | `platform/` | |
| `hosts/x/` | `platform/host.h`, `platform/keys.h` | |
| `web/` | `shell/` | |
"""

BASE = {
    "docs/architecture.md": MAP,
    "platform/host.h": "// The seam.\n//   platform/keys.h  the key words\n#pragma once\n",
    "platform/keys.h": "#pragma once\n#include <cstdint>\n",
    "platform/glyphs.inc": "1, 2, 3\n",
    "platform/font.cpp": '#include "glyphs.inc"\n#include "platform/keys.h"\n',
    "shell/loop.cpp": '#include "platform/keys.h"\n#include "shell/loop.h"\n',
    "shell/loop.h": "#pragma once\n",
    "shell/page.mjs": "export const page = 1;\n",
    "hosts/x/host.cpp": '#include "platform/host.h"\n#include "platform/keys.h"\n',
    "web/run.mjs": "import {\n  page,\n} from '../shell/page.mjs';\n",
}

# (what, the files changed or added, the status, how the lines of the output begin)
CASES = [
    ("the clean tree", {}, 0, []),
    ("an upward include", {"platform/keys.h": '#pragma once\n#include "shell/loop.h"\n'}, 1,
     ["platform/keys.h:2: includes shell/loop.h, but platform/ may not include shell/"]),
    ("a host including a header that its row does not name",
     {"hosts/x/host.cpp": '#include "platform/host.h"\n#include "platform/keys.h"\n'
                          '#include "shell/loop.h"\n'}, 1,
     ["hosts/x/host.cpp:3: includes shell/loop.h, but hosts/x/ may not include shell/"]),
    ("an upward import of a module", {"shell/page.mjs": "import { a } from '../web/run.mjs';\n"},
     1, ["shell/page.mjs:1: includes web/run.mjs, but shell/ may not include web/"]),
    ("a folder without a row", {"extra/tool.cpp": '#include "shell/loop.h"\n'}, 1,
     ["extra/tool.cpp: its folder has no row in the layer table of docs/architecture.md"]),
    ("an edge that nothing uses any more", {"web/run.mjs": "export const run = 1;\n"}, 1,
     ["docs/architecture.md:9: web/ may include shell/, but no file of web/ does: "
      "take it out of the row"]),
    ("a header the seam lists that no host's row names",
     {"platform/host.h": "// The seam.\n//   platform/keys.h  the key words\n"
                         "//   shell/loop.h     the loop\n#pragma once\n"}, 1,
     ["platform/host.h:1: the opening comment lists shell/loop.h, but no host's row of the "
      "layer table of docs/architecture.md names it"]),
    ("a header a host's row names that the seam does not list",
     {"platform/host.h": "// The seam.\n#pragma once\n"}, 1,
     ["platform/host.h:1: a host includes platform/keys.h (the layer table of "
      "docs/architecture.md), but the seam's opening comment does not list it"]),
    ("a build tree and node_modules are not read",
     {"build/CMakeCache.txt": "", "build/gen/bad.cpp": '#include "shell/loop.h"\n',
      "web/node_modules/lib/x.mjs": "import a from '../../../shell/page.mjs';\n"}, 0, []),
    ("a map without the table", {"docs/architecture.md": "# The map\n"}, 2, []),
]


def write_tree(root, changes):
    shutil.rmtree(root, ignore_errors=True)
    files = dict(BASE)
    files.update(changes)
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    check, work = sys.argv[1], sys.argv[2]
    failures = 0
    for number, (what, changes, status, expected) in enumerate(CASES):
        root = os.path.join(work, f"case{number}")
        write_tree(root, changes)
        run = subprocess.run([sys.executable, check, "--root", root], capture_output=True,
                             text=True, timeout=60)
        lines = [line for line in run.stdout.splitlines() if line]
        if status == 0:
            expected = ["check_layers: every include is an edge of the map's 4 rooms"]
        # Each fault line begins as expected; the map's name closes some of them.
        wrong = run.returncode != status or (status != 2 and (
            len(lines) != len(expected) or
            not all(line.startswith(e) for line, e in zip(lines, expected))))
        if wrong:
            failures += 1
            print(f"FAIL {what}: status {run.returncode} (expected {status})\n"
                  f"  output: {lines}\n  expected: {expected}\n  stderr: {run.stderr.strip()}")
        else:
            print(f"ok   {what}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
