#!/usr/bin/env python3
"""FA/FI of the real program beside published figures, for docs/validation.md.

Runs docs/figures/validation.script in vapora-replay (every agent at 1 MAC, default patient,
Time X10), reads the run it saves as CSV and writes the two tables of FA/FI (alveolar over
inspired) into docs/validation.md between its table markers, and the pictures
docs/figures/validation-fa-fi*.png with vapora-plot --fa-fi.

Every figure of the tables is checked against the `state` lines the same run prints: the CSV
row at that minute and the state at that minute must give the same FA/FI to the digits shown.

    tools/validation.py [-B BUILD_DIR]            rewrite the tables and the picture
    tools/validation.py [-B BUILD_DIR] --check    change nothing; status 1 when the committed
                                                  tables or picture differ from a fresh run
"""
import argparse
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

from replay_states import replay_states

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "docs", "figures", "validation.script")
DOC = os.path.join(ROOT, "docs", "validation.md")
# The pictures: every series, and the three with published figures (the displayed ones).
PICTURES = [("validation-fa-fi.png", ["--all-series"]), ("validation-fa-fi-compared.png", [])]
FIGURES = os.path.join(ROOT, "docs", "figures")
BEGIN = "<!-- validation tables: made by tools/validation.py, do not edit -->"
END = "<!-- end of validation tables -->"
WHATIF_BEGIN = "<!-- what-if table: made by tools/validation.py, do not edit -->"
WHATIF_END = "<!-- end of what-if table -->"

AGENTS = ["Isoflurane", "Halothane", "Enflurane", "Diethyl ether", "Chloroform",
          "Cyclopropane", "Trichloroethylene"]
MINUTES = [1, 2, 3, 5, 10, 15, 20, 30, 60]

# Human FA/FI of isoflurane given with nitrous oxide (Yasuda et al., Anesth Analg 1991).
YASUDA_ISOFLURANE_N2O = {1: 0.44, 3: 0.53, 5: 0.58, 10: 0.65, 15: 0.68, 20: 0.70, 30: 0.73}
# The classic model benchmark for diethyl ether (Cowles et al., 1973).
COWLES_ETHER = {10: 0.144}


def fail(message):
    print("validation: " + message, file=sys.stderr)
    sys.exit(1)


def run_program(build, work):
    for name in ("test.tst", "vapora.txt"):
        shutil.copy(os.path.join(build, name), work)
    done = subprocess.run([os.path.join(build, "vapora-replay"), "--dir", work, SCRIPT],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail("vapora-replay ended with %d: %s" % (done.returncode, done.stderr.strip()))
    states = replay_states(done.stdout.splitlines())
    with open(os.path.join(work, "validation.csv"), newline="") as f:
        rows = list(csv.DictReader(f))
    return states, rows


def series_name(agent, n2o):
    return agent + ("+N2O" if n2o else "")


def fa_fi_from_csv(rows):
    """{(minute, series name): FA/FI} from the saved run's rows at whole minutes."""
    table = {}
    for row in rows:
        minute = float(row["time_min"])
        if minute not in MINUTES:
            continue
        for agent in AGENTS:
            for n2o in (False, True):
                name = series_name(agent, n2o)
                inspired = float(row[name + "_inspired_pct"])
                table[(int(minute), name)] = float(row[name + "_alveolar_pct"]) / inspired
    return table


def fa_fi_from_states(states):
    table = {}
    for state in states:
        h, m, s = (int(v) for v in state["clock"].split(":"))
        minute = h * 60 + m
        for slot, agent in enumerate(AGENTS):
            for n2o in (False, True):
                series = slot + 8 * n2o
                table[(minute, series_name(agent, n2o))] = (
                    state["alveolar"][series] / state["inspired"][series])
    return table


def fmt(value):
    return "%.3f" % value


def check_against_states(from_csv, from_states):
    for minute in MINUTES:
        for agent in AGENTS:
            for n2o in (False, True):
                key = (minute, series_name(agent, n2o))
                if key not in from_csv:
                    fail("no row of the saved run at %d minutes" % minute)
                if key not in from_states:
                    fail("no state at %d minutes" % minute)
                if fmt(from_csv[key]) != fmt(from_states[key]):
                    fail("%s at %d min: the saved run gives %s, the state %s" % (
                        key[1], minute, fmt(from_csv[key]), fmt(from_states[key])))


def published_cell(figures, minute, model):
    if minute not in figures:
        return "", ""
    published = figures[minute]
    return "%.3f" % published, "%+.3f" % (model - published)


def tables(fa_fi):
    lines = []
    lines.append("FA/FI of each agent given alone, with the classic benchmark for diethyl ether:")
    lines.append("")
    lines.append("| minute | " + " | ".join(AGENTS) + " | ether, Cowles 1973 | ether, difference |")
    lines.append("|---:|" + "---:|" * (len(AGENTS) + 2))
    for minute in MINUTES:
        cells = [fmt(fa_fi[(minute, agent)]) for agent in AGENTS]
        published, difference = published_cell(COWLES_ETHER, minute,
                                               fa_fi[(minute, "Diethyl ether")])
        lines.append("| %d | %s | %s | %s |" % (minute, " | ".join(cells), published, difference))
    lines.append("")
    lines.append("FA/FI of each agent given with nitrous oxide, with human isoflurane figures:")
    lines.append("")
    lines.append("| minute | " + " | ".join(AGENTS)
                 + " | isoflurane, Yasuda 1991 | isoflurane, difference |")
    lines.append("|---:|" + "---:|" * (len(AGENTS) + 2))
    for minute in MINUTES:
        cells = [fmt(fa_fi[(minute, series_name(agent, True))]) for agent in AGENTS]
        published, difference = published_cell(YASUDA_ISOFLURANE_N2O, minute,
                                               fa_fi[(minute, "Isoflurane+N2O")])
        lines.append("| %d | %s | %s | %s |" % (minute, " | ".join(cells), published, difference))
    return "\n".join(lines) + "\n"


# What-if: the program cannot change the form of its time constants or its lung size, so these
# figures come from the same equations integrated here, with one thing changed at a time. The
# first variant is the program's own model; its figures show how closely this integration
# follows the real program's table.
WHATIF_PATIENT = {"ventilation": 3.5, "cardiac_output": 5.0, "lung": 6.45}
WHATIF_FLOWS = [0.7, 0.55, 0.3, 0.5, 2.95]       # brain, muscle, fat, tissue 4, tissue 5
WHATIF_SIZES = [2.0, 40.0, 15.0, 27.0, 6.7]
WHATIF_AGENTS = {  # blood/gas, then the five tissue/blood coefficients
    "Isoflurane": (1.4, [2.57, 4.0, 67.5, 2.8, 2.5]),
    "Diethyl ether": (12.0, [1.04, 0.98, 5.5, 1.05, 1.05]),
}
WHATIF_VARIANTS = [
    ("the program's model (time constant flow x size x coefficient, lung 6.45 l)",
     "product", 6.45),
    ("time constant size x coefficient / flow", "capacity", 6.45),
    ("lung 2.5 l", "product", 2.5),
    ("both", "capacity", 2.5),
]
WHATIF_MINUTES = [1, 3, 10, 30]
WHATIF_STEP = 0.001  # minutes


def whatif_run(agent, n2o, form, lung):
    blood_gas, coefficients = WHATIF_AGENTS[agent]
    va, q = WHATIF_PATIENT["ventilation"], WHATIF_PATIENT["cardiac_output"]
    taus = [f * v * c if form == "product" else v * c / f
            for f, v, c in zip(WHATIF_FLOWS, WHATIF_SIZES, coefficients)]
    alveolar, venous, tissues = 0.0, 0.0, [0.0] * 5
    results, steps = {}, 0
    last = max(WHATIF_MINUTES)
    while steps * WHATIF_STEP < last - 1e-9:
        t = steps * WHATIF_STEP
        ventilation = va + (0.5 * va * math.exp(-math.log(2) / 2.5 * t) if n2o else 0.0)
        alveolar += (ventilation * (1.0 - alveolar) + q * blood_gas * (venous - alveolar)) \
            * WHATIF_STEP / lung
        tissues = [p + (alveolar - p) * WHATIF_STEP / tau for p, tau in zip(tissues, taus)]
        venous = sum(f * p for f, p in zip(WHATIF_FLOWS, tissues)) / q
        steps += 1
        minute = round(steps * WHATIF_STEP, 6)
        if minute in WHATIF_MINUTES:
            results[int(minute)] = alveolar
    return results


def whatif_table():
    lines = ["| variant | " + " | ".join("isoflurane + N2O, %d min" % m for m in WHATIF_MINUTES)
             + " | ether alone, 10 min |", "|---|" + "---:|" * (len(WHATIF_MINUTES) + 1)]
    for label, form, lung in WHATIF_VARIANTS:
        iso = whatif_run("Isoflurane", True, form, lung)
        ether = whatif_run("Diethyl ether", False, form, lung)
        lines.append("| %s | %s | %s |" % (label, " | ".join(fmt(iso[m]) for m in WHATIF_MINUTES),
                                           fmt(ether[10])))
    lines.append("| published | " + " | ".join(
        "%.2f" % YASUDA_ISOFLURANE_N2O[m] for m in WHATIF_MINUTES) + " | %.3f |" % COWLES_ETHER[10])
    return "\n".join(lines) + "\n"


def replace_between(doc, begin, end, text):
    start = doc.find(begin)
    stop = doc.find(end)
    if start < 0 or stop < start:
        fail("docs/validation.md has no markers " + begin)
    return doc[:start + len(begin)] + "\n" + text + doc[stop:]


def replace_tables(doc, text):
    doc = replace_between(doc, BEGIN, END, text)
    return replace_between(doc, WHATIF_BEGIN, WHATIF_END, whatif_table())


def draw_picture(build, work, picture, options):
    plot = os.path.join(build, "vapora-plot")
    if not os.path.exists(plot):
        fail("no vapora-plot in " + build)
    if os.path.exists(picture):
        os.remove(picture)  # vapora-plot never replaces a picture
    done = subprocess.run([plot, "--fa-fi", "--to", "60", "-o", picture] + options
                          + ["--label", "", os.path.join(work, "validation.csv")],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail("vapora-plot ended with %d: %s" % (done.returncode, done.stderr.strip()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-B", dest="build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    with tempfile.TemporaryDirectory() as work:
        states, rows = run_program(build, work)
        from_csv = fa_fi_from_csv(rows)
        check_against_states(from_csv, fa_fi_from_states(states))
        text = tables(from_csv)
        with open(DOC) as f:
            doc = f.read()
        fresh = replace_tables(doc, text)
        if not args.check:
            if fresh != doc:
                with open(DOC, "w") as f:
                    f.write(fresh)
            for name, options in PICTURES:
                draw_picture(build, work, os.path.join(FIGURES, name), options)
            return 0
        status = 0
        if fresh != doc:
            print("validation: the tables of docs/validation.md are not what the program gives"
                  " now; run tools/validation.py", file=sys.stderr)
            status = 1
        for name, options in PICTURES:
            fresh_picture = os.path.join(work, name)
            draw_picture(build, work, fresh_picture, options)
            compare = subprocess.run([os.path.join(build, "png-compare"), fresh_picture,
                                      os.path.join(FIGURES, name)],
                                     capture_output=True, text=True)
            if compare.returncode != 0:
                print("validation: docs/figures/%s is not current (%s); run tools/validation.py"
                      % (name, (compare.stdout + compare.stderr).strip()), file=sys.stderr)
                status = 1
        return status


if __name__ == "__main__":
    sys.exit(main())
