#!/usr/bin/env python3
"""vapora-plot on crafted runs: wall time and peak resident memory (GNU time's figures, from
resource.getrusage of the child) for each. Figures, never asserted.

    bench/plot_inputs.py VAPORA_PLOT [WORK_DIR]

The runs: values swinging between 1 and -1300 MAC (segments far off the scale), 40000 names
displayed, 10^6 columns of 110 rows (about 240 MB), and 10^7 rows of one series."""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time


def swinging(f):
    f.write("time_min,X_alveolar_mac,displayed\r\n")
    for i in range(60):
        f.write("%d,%s,X\r\n" % (i, "1" if i % 2 else "-1300"))


def many_names(f):
    n = 40000
    f.write("time_min," + ",".join("S%d_alveolar_mac" % i for i in range(n)) + ",displayed\r\n")
    cells = ",".join(["0.5"] * n)
    for r in range(n // 1000):
        f.write("%d,%s,%s\r\n" % (r, cells, "|".join("S%d" % i for i in range(r * 1000, (r + 1) * 1000))))


def wide(f):
    n = 1000000
    f.write("time_min," + ",".join("S%d_alveolar_mac" % i for i in range(n)) + ",displayed\r\n")
    cells = ",".join(["1"] * n)
    for r in range(110):
        f.write("%d,%s,S%d\r\n" % (r, cells, r % 50))


def tall(f):
    f.write("time_min,X_alveolar_mac,events,displayed\r\n")
    for r in range(10 ** 7):
        f.write("%d,0.5,,X\r\n" % r)


def main():
    plot = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="plot-inputs-")
    os.makedirs(work, exist_ok=True)
    print("| run | file | status | wall time (s) | peak RSS (MiB) |")
    print("|---|---|---|---|---|")
    for name, make in (("swinging values", swinging), ("40000 names", many_names),
                       ("10^6 columns", wide), ("10^7 rows", tall)):
        path = os.path.join(work, "run.csv")
        with open(path, "w", newline="") as f:
            make(f)
        size = os.path.getsize(path)
        picture = os.path.join(work, "out.png")
        if os.path.exists(picture):
            os.remove(picture)
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        start = time.monotonic()
        result = subprocess.run([plot, "-o", picture, path], capture_output=True)
        seconds = time.monotonic() - start
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        print("| %s | %.1f MB | %d | %.2f | %s |" % (name, size / 1e6, result.returncode, seconds,
              "%.0f" % (peak / 1024) if peak > before else "below an earlier run's"))
        os.remove(path)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
