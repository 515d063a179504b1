#!/usr/bin/env python3
"""Every program with its standard streams closed or unwritable, one case a row: what it opens
never takes the number of a closed stream, a lost standard output is never reported as
success, and a closed pipe never kills it.

    closed_streams.py BUILD_DIR WORK_DIR"""
import os
import shutil
import stat
import subprocess
import sys

SCRIPT = "state\nscreen 0\n"
RUN = ("time_min,dose_mac,Isoflurane_inspired_pct,Isoflurane_alveolar_pct,"
       "Isoflurane_alveolar_mac,events,displayed\r\n"
       "0.5,1.0,1.15,0.4,0.35,,Isoflurane\r\n1,1.0,1.15,0.5,0.45,,Isoflurane\r\n")
# A stand-in presentation for the launcher: it notes what its three standard streams are.
SHOW = ("#!/bin/sh\n"
        "a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2)\n"
        "printf '%s\\n' \"${a:-closed}\" \"${b:-closed}\" \"${c:-closed}\" >fds\n")
NULLS = "/dev/null\n/dev/null\n/dev/null\n"


def closing(fds):
    def close():
        for fd in fds:
            os.close(fd)
    return close


# (name, program, arguments, streams closed, stdout to, status, stderr lines, file: its text)
CASES = [
    ("replay to a full disk", "vapora-replay", ["s.script"], [], "/dev/full", 4,
     ["vapora-replay: cannot write to standard output: No space left on device"], {}),
    ("replay with stdout closed", "vapora-replay", ["s.script"], [1], None, 4,
     ["vapora-replay: standard output is closed; the script's output cannot be written"], {}),
    ("replay into a closed pipe", "vapora-replay", ["s.script"], [], "closed-pipe", 4,
     ["vapora-replay: cannot write to standard output: Broken pipe"], {}),
    ("launcher with all three closed", "launcher", [], [0, 1, 2], None, 0, None,
     {"fds": NULLS}),
    ("plot with stdout and stderr closed", "vapora-plot", ["-o", "out.png", "run.csv"], [1, 2],
     None, 0, None, {}),
]


def main():
    build, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    for name, program, args, closed, stdout_to, status, lines, files in CASES:
        case_dir = os.path.join(work, name.replace(" ", "_"))
        shutil.rmtree(case_dir, ignore_errors=True)
        os.makedirs(case_dir)
        for file, text in (("s.script", SCRIPT), ("run.csv", RUN), ("show", SHOW)):
            with open(os.path.join(case_dir, file), "w") as f:
                f.write(text)
        os.chmod(os.path.join(case_dir, "show"), stat.S_IRWXU)
        for data in ("test.tst", "vapora.txt"):
            shutil.copy(os.path.join(build, data), case_dir)
        stdout = subprocess.DEVNULL
        reader = None
        if stdout_to == "closed-pipe":
            reader, stdout = os.pipe()
            os.close(reader)
        elif stdout_to:
            stdout = open(stdout_to, "w")
        env = dict(os.environ, XDG_RUNTIME_DIR=case_dir)
        try:
            result = subprocess.run([os.path.join(build, program)] + args, cwd=case_dir, env=env,
                                    stdout=stdout, stderr=subprocess.PIPE, timeout=60,
                                    preexec_fn=closing(closed))
        except subprocess.TimeoutExpired:
            failures.append(f"{name}: still running after 60 s")
            continue
        finally:
            if isinstance(stdout, int) and stdout > 2:
                os.close(stdout)
        got = result.stderr.decode(errors="replace").splitlines()
        if result.returncode != status:
            failures.append(f"{name}: status {result.returncode}, expected {status}; {got}")
        if lines is not None and got != lines:
            failures.append(f"{name}: standard error {got}, expected {lines}")
        for file, text in files.items():
            path = os.path.join(case_dir, file)
            held = open(path).read() if os.path.exists(path) else "(missing)"
            if held != text:
                failures.append(f"{name}: {file} holds {held!r}, expected {text!r}")
        if program == "vapora-plot" and not open(os.path.join(case_dir, "out.png"), "rb").read(
                8) == b"\x89PNG\r\n\x1a\n":
            failures.append(f"{name}: out.png is no whole PNG")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(CASES) - len(failures)} of {len(CASES)} cases passed" if not failures else "")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
