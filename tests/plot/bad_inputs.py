#!/usr/bin/env python3
"""vapora-plot's bad inputs, one case a row: each ends with the status given and exactly one
line on standard error (naming the file and the line where there is one), and writes no
picture.

    bad_inputs.py VAPORA_PLOT WORK_DIR"""
import os
import shutil
import subprocess
import sys

HEADER = "time_min,dose_mac,Isoflurane_inspired_pct,Isoflurane_alveolar_pct,Isoflurane_alveolar_mac,events,displayed\r\n"
ROW = "0.5,1.0,1.15,0.4,0.35,,Isoflurane\r\n"
GOOD = HEADER + ROW + ROW.replace("0.5,", "1,", 1)
# A run of every series, for --all-series: fourteen series, each its inspired and alveolar.
ALL = ("time_min," + ",".join("S%d_inspired_pct,S%d_alveolar_mac" % (i, i) for i in range(14)) +
       ",displayed\r\n" + "1," + ",".join(["1,0.5"] * 14) + ",S0\r\n")
ALL_RUNS = {"run%d.csv" % i: ALL for i in range(8)}
# Sixty runs of one series: few series, but every run's name takes a legend line of its own.
MANY_RUNS = {"run%02d.csv" % i: GOOD for i in range(60)}
TOO_MANY = ("vapora-plot: too many runs and series for one picture: the legend would leave the "
            "axes no room (fewer runs, or without --all-series)")
ESCAPES = "\x1b]0;owned\x07\x1b[2J"

# (name, files {name: bytes or text}, arguments, status, the line on standard error)
CASES = [
    ("missing file", {}, ["nowhere.csv"], 2,
     "vapora-plot: nowhere.csv: cannot be read: No such file or directory"),
    ("a directory", {"dir.csv/": ""}, ["dir.csv"], 2,
     "vapora-plot: dir.csv: cannot be read: Is a directory"),
    ("empty file", {"empty.csv": ""}, ["empty.csv"], 2,
     "vapora-plot: empty.csv:1: the file is empty, not a saved vapora run"),
    ("a CSV from something else", {"other.csv": "name,price\r\napple,3\r\n"}, ["other.csv"], 2,
     "vapora-plot: other.csv:1: not a saved vapora run (the header does not begin with time_min)"),
    ("semicolons", {"semi.csv": GOOD.replace(",", ";")}, ["semi.csv"], 2,
     "vapora-plot: semi.csv:1: the fields are separated by semicolons (a spreadsheet's export?), not commas"),
    ("binary data", {"bin.csv": b"time_min\x00\x01\x02"}, ["bin.csv"], 2,
     "vapora-plot: bin.csv:1: binary data, not a saved vapora run"),
    ("header only", {"head.csv": HEADER}, ["head.csv"], 2,
     "vapora-plot: head.csv:2: no rows after the header"),
    ("the compartment's column missing", {"run.csv": GOOD}, ["--compartment", "brain", "run.csv"], 2,
     "vapora-plot: run.csv:1: no column Isoflurane_brain_mac"),
    ("the pct column missing", {"run.csv": GOOD.replace("Isoflurane_alveolar_pct", "x")},
     ["--pct", "run.csv"], 2, "vapora-plot: run.csv:1: no column Isoflurane_alveolar_pct"),
    ("no displayed column", {"run.csv": GOOD.replace(",displayed", ",shown")}, ["run.csv"], 2,
     "vapora-plot: run.csv:1: no column displayed (not a saved vapora run?)"),
    ("a row too short", {"run.csv": HEADER + ROW + "1,2,3\r\n"}, ["run.csv"], 2,
     "vapora-plot: run.csv:3: 3 fields where the header has 7"),
    ("a value that is no number", {"run.csv": HEADER + ROW + ROW + ROW.replace("0.35", "abc")},
     ["run.csv"], 2, "vapora-plot: run.csv:4: Isoflurane_alveolar_mac is not a number: 'abc'"),
    ("a time that is no number", {"run.csv": HEADER + ROW.replace("0.5,", "soon,", 1)},
     ["run.csv"], 2, "vapora-plot: run.csv:2: time_min is not a number: 'soon'"),
    ("an unclosed quote", {"run.csv": HEADER + ROW + '2,1.0,1,1,1,"dose,\r\n'}, ["run.csv"], 2,
     "vapora-plot: run.csv:3: a quoted field begun on line 3 is not closed"),
    ("no series displayed", {"run.csv": HEADER + ROW.replace("Isoflurane\r\n", "\r\n")},
     ["run.csv"], 2, "vapora-plot: run.csv:2: no series was displayed in this run"),
    ("the second of two runs is bad", {"run.csv": GOOD, "other.csv": "a,b\r\n"},
     ["run.csv", "other.csv"], 2,
     "vapora-plot: other.csv:1: not a saved vapora run (the header does not begin with time_min)"),
    ("a bad row after a field of two lines",
     {"run.csv": HEADER + ROW + '1,1.0,1.15,0.4,0.35,"dose\r\nagents",Isoflurane\r\n' + "1,2\r\n"},
     ["run.csv"], 2, "vapora-plot: run.csv:5: 2 fields where the header has 7"),
    ("nothing in the stretch asked for", {"run.csv": GOOD}, ["--from", "100", "run.csv"], 2,
     "vapora-plot: nothing to draw: no value of the runs lies between --from and --to"),
    ("no run given", {}, [], 2, "vapora-plot: no run given"),
    ("an unknown option", {"run.csv": GOOD}, ["--colour", "run.csv"], 2,
     "vapora-plot: unknown option --colour"),
    ("an unknown compartment", {"run.csv": GOOD}, ["--compartment", "liver", "run.csv"], 2,
     "vapora-plot: --compartment needs one of inspired, alveolar, arterial, venous, brain, muscle, fat"),
    ("two units", {"run.csv": GOOD}, ["--mac", "--pct", "run.csv"], 2,
     "vapora-plot: only one of --mac, --pct and --fa-fi"),
    ("from not below to", {"run.csv": GOOD}, ["--from", "10", "--to", "5", "run.csv"], 2,
     "vapora-plot: --from must be below --to"),
    ("a time that is no number", {"run.csv": GOOD}, ["--to", "later", "run.csv"], 2,
     "vapora-plot: --to needs simulated minutes, a number from 0 up"),
    ("a title without its text", {"run.csv": GOOD}, ["run.csv", "--title"], 2,
     "vapora-plot: --title needs a text"),
    ("more labels than runs", {"run.csv": GOOD}, ["--label", "a", "--label", "b", "run.csv"], 2,
     "vapora-plot: 2 labels for 1 runs"),
    ("a value beyond what a run can hold", {"run.csv": GOOD.replace("0.35", "1.7e308", 1)},
     ["run.csv"], 2, "vapora-plot: run.csv:2: Isoflurane_alveolar_mac 1.7e308 is beyond what a "
     "run can hold (at most 1000000 either way)"),
    ("a time beyond what a run can hold", {"run.csv": GOOD.replace("1,1.0,", "1.7e308,1.0,", 1)},
     ["run.csv"], 2,
     "vapora-plot: run.csv:3: time_min 1.7e308 is beyond what a run can hold (0 to 71582788 minutes)"),
    ("a time before the start", {"run.csv": GOOD.replace("0.5,", "-2,", 1)}, ["run.csv"], 2,
     "vapora-plot: run.csv:2: time_min -2 is beyond what a run can hold (0 to 71582788 minutes)"),
    ("--to beyond the longest run", {"run.csv": GOOD}, ["--to", "1e16", "run.csv"], 2,
     "vapora-plot: --to 1e16: beyond the longest run (71582788 minutes)"),
    ("escape sequences in a field", {"run.csv": GOOD.replace("0.35", ESCAPES, 1)}, ["run.csv"], 2,
     "vapora-plot: run.csv:2: Isoflurane_alveolar_mac is not a number: "
     "'\\x1b]0;owned\\x07\\x1b[2J'"),
    ("a field of a megabyte", {"run.csv": GOOD.replace("0.35", "9" * 1000000, 1)}, ["run.csv"], 2,
     "vapora-plot: run.csv:2: Isoflurane_alveolar_mac is not a number: '" + "9" * 80 +
     "... (1000000 bytes in all)'"),
    ("an option of 120 KB", {}, ["--" + "x" * 120000], 2,
     "vapora-plot: unknown option --" + "x" * 78 + "... (120002 bytes in all)"),
    ("escape sequences in a file name", {}, [ESCAPES + ".csv"], 2,
     "vapora-plot: \\x1b]0;owned\\x07\\x1b[2J.csv: cannot be read: No such file or directory"),
    ("more series than one legend can name", ALL_RUNS,
     ["--all-series"] + sorted(ALL_RUNS), 2, TOO_MANY),
    ("more runs than the legend leaves the axes room for", MANY_RUNS, sorted(MANY_RUNS), 2,
     TOO_MANY),
    ("no free name left", dict({"run.csv": GOOD},
                               **{"vapora-plot-%03d.png" % n: "keep" for n in range(10000)}),
     ["run.csv"], 1, "vapora-plot: the picture cannot be written: no free name is left: every "
     "one from vapora-plot-000.png to vapora-plot-9999.png is taken"),
    ("a picture that exists already", {"run.csv": GOOD, "out.png": "keep"},
     ["-o", "out.png", "run.csv"], 1, "vapora-plot: out.png: exists already; it is not replaced"),
]


def main():
    plot, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures = []
    for name, files, args, status, line in CASES:
        case_dir = os.path.join(work, name.replace(" ", "_"))
        shutil.rmtree(case_dir, ignore_errors=True)
        os.makedirs(case_dir)
        for file_name, content in files.items():
            path = os.path.join(case_dir, file_name)
            if file_name.endswith("/"):
                os.makedirs(path)
                continue
            with open(path, "wb") as f:
                f.write(content if isinstance(content, bytes) else content.encode())
        before = set(os.listdir(case_dir))
        result = subprocess.run([plot] + args, cwd=case_dir, capture_output=True, text=True)
        lines = result.stderr.splitlines()
        if result.returncode != status:
            failures.append("%s: status %d, expected %d" % (name, result.returncode, status))
        if not lines or lines[0] != line:
            failures.append("%s: standard error %r, expected %r" % (name, result.stderr, line))
        elif len(lines) > 1 and (".csv" in line or ".png" in line or
                                 not lines[1].startswith("Usage:")):
            # A bad file is one line; a wrong command line is followed by the usage.
            failures.append("%s: more than one line: %r" % (name, result.stderr))
        if set(os.listdir(case_dir)) != before:
            failures.append("%s: files written: %s" % (name, set(os.listdir(case_dir)) - before))
        if name == "a picture that exists already":
            if open(os.path.join(case_dir, "out.png")).read() != "keep":
                failures.append("%s: the picture was replaced" % name)
    # And the good file does draw.
    good_dir = os.path.join(work, "good")
    shutil.rmtree(good_dir, ignore_errors=True)
    os.makedirs(good_dir)
    with open(os.path.join(good_dir, "run.csv"), "w", newline="") as f:
        f.write(GOOD)
    # A spreadsheet's UTF-8 export, byte order mark and LF line ends, reads as well.
    with open(os.path.join(good_dir, "exported.csv"), "w", newline="") as f:
        f.write("\ufeff" + GOOD.replace("\r\n", "\n"))
    for args in (["run.csv"], ["--fa-fi", "run.csv"], ["--pct", "--from", "0.5", "--to", "2", "run.csv"],
                 ["exported.csv"]):
        result = subprocess.run([plot] + args, cwd=good_dir, capture_output=True, text=True)
        if result.returncode != 0:
            failures.append("good file %s: status %d, %s" % (args, result.returncode, result.stderr))
    # An option that has no effect is named in a warning, and the picture is drawn.
    result = subprocess.run([plot, "--compartment", "brain", "--fa-fi", "--light", "--title",
                             "Exercise 2", "-o", "warned.png", "run.csv"],
                            cwd=good_dir, capture_output=True, text=True)
    warning = ("vapora-plot: warning: --compartment brain is ignored: --fa-fi is always alveolar "
               "over inspired\n")
    if result.returncode != 0 or result.stderr != warning:
        failures.append("--compartment with --fa-fi: status %d, %r" % (result.returncode, result.stderr))
    # Six runs of fourteen series each: 90 entries with the runs' names, in four columns.
    for name in sorted(ALL_RUNS)[:6]:
        with open(os.path.join(good_dir, name), "w", newline="") as f:
            f.write(ALL)
    result = subprocess.run([plot, "--all-series", "-o", "all.png"] + sorted(ALL_RUNS)[:6],
                            cwd=good_dir, capture_output=True, text=True)
    if result.returncode != 0:
        failures.append("six runs of every series: status %d, %s" % (result.returncode,
                                                                       result.stderr))
    names = sorted(n for n in os.listdir(good_dir) if n.startswith("vapora-plot-"))
    if names != ["vapora-plot-000.png", "vapora-plot-001.png", "vapora-plot-002.png",
                 "vapora-plot-003.png"]:
        failures.append("pictures without -o: %s, expected the next free numbers" % names)
    for failure in failures:
        print(failure)
    print("%d bad inputs tried" % len(CASES))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
