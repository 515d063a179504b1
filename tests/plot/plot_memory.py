#!/usr/bin/env python3
"""vapora-plot reads a run in memory proportional to what it draws: a 24 MB run of 20000
columns, one series displayed, is drawn with the address space limited to 96 MB; and a run of
two million rows under a limit of 40 MB ends with status 1 and one line, not an abort. (Not run
under the sanitizers, whose shadow memory needs terabytes of address space.)

    plot_memory.py VAPORA_PLOT WORK_DIR"""
import os
import resource
import shutil
import subprocess
import sys

COLUMNS = 20000
ROWS = 300
LIMIT = 96 * 1024 * 1024
SMALL_LIMIT = 40 * 1024 * 1024


def limit_memory(limit):
    def limit_child():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return limit_child


def main():
    plot, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    path = os.path.join(work, "wide.csv")
    with open(path, "w", newline="") as f:
        f.write("time_min," + ",".join("S%d_alveolar_mac" % i for i in range(COLUMNS)) +
                ",displayed\r\n")
        cells = ",".join(["0.5"] * COLUMNS)
        for row in range(ROWS):
            f.write("%d,%s,S%d\r\n" % (row, cells, COLUMNS - 1))
    size = os.path.getsize(path)
    result = subprocess.run([plot, "-o", "wide.png", "wide.csv"], cwd=work, capture_output=True,
                            text=True, preexec_fn=limit_memory(LIMIT))
    print("%.1f MB run, address space limited to %d MB: status %d %s" %
          (size / 1e6, LIMIT >> 20, result.returncode, result.stderr.strip()))
    ok = result.returncode == 0 and os.path.exists(os.path.join(work, "wide.png"))
    os.remove(path)

    path = os.path.join(work, "tall.csv")
    with open(path, "w", newline="") as f:
        f.write("time_min,X_alveolar_mac,events,displayed\r\n")
        f.writelines("%d,0.5,,X\r\n" % row for row in range(2000000))
    result = subprocess.run([plot, "-o", "tall.png", "tall.csv"], cwd=work, capture_output=True,
                            text=True, preexec_fn=limit_memory(SMALL_LIMIT))
    print("two million rows, address space limited to %d MB: status %d %s" %
          (SMALL_LIMIT >> 20, result.returncode, result.stderr.strip()))
    ok = ok and result.returncode == 1 and result.stderr == (
        "vapora-plot: not enough memory to read and draw these runs\n")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
