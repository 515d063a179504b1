#!/usr/bin/env python3
"""FA/FI of the real program beside published figures, for docs/validation.md.

Runs docs/figures/validation.script in vapora-replay (every agent at 1 MAC, default patient,
Time X10), reads the run it saves as CSV and writes the two tables of FA/FI (alveolar over
inspired) into docs/validation.md between its table markers, and the pictures
docs/figures/validation-fa-fi*.png with vapora-plot --fa-fi. Then the same for the body model:
docs/figures/validation-body.script (model body; 30 minutes of wash-in, 10 of washout), its
tables against the human studies and docs/figures/validation-body-compared.png, the two models'
runs in one picture. A body-model figure outside the published one's tolerance is an error.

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


# The body model: its agents, the minutes of its tables, the human studies' figures.
BODY_SCRIPT = os.path.join(ROOT, "docs", "figures", "validation-body.script")
BODY_BEGIN = "<!-- body model tables: made by tools/validation.py, do not edit -->"
BODY_END = "<!-- end of body model tables -->"
BODY_PICTURE = "validation-body-compared.png"
BODY_AGENTS = ["Nitrous oxide", "Desflurane", "Sevoflurane", "Isoflurane", "Halothane",
               "Enflurane", "Diethyl ether"]
BODY_MINUTES = [1, 2, 3, 5, 10, 15, 20, 30]
WASHOUT_START, WASHOUT_AT = 30, 35
# Yasuda et al., Anesth Analg 1991;72:316 (sevoflurane, isoflurane) and Anesthesiology
# 1991;74:489 (desflurane, isoflurane): FA/FI at 30 minutes and FA/FA0 five minutes into washout.
YASUDA_30 = {"Desflurane": 0.90, "Sevoflurane": 0.85, "Isoflurane": 0.73}
YASUDA_WASHOUT_5 = {"Desflurane": 0.14, "Sevoflurane": 0.157, "Isoflurane": 0.22}
TOLERANCE_30, TOLERANCE_WASHOUT, TOLERANCE_CURVE = 0.03, 0.05, 0.05
# Solubility's order at 5 minutes, the least soluble first.
BODY_ORDER = ["Nitrous oxide", "Desflurane", "Sevoflurane", "Isoflurane", "Enflurane",
              "Halothane", "Diethyl ether"]


def fail(message):
    print("validation: " + message, file=sys.stderr)
    sys.exit(1)


def run_program(build, work, script=SCRIPT, saved="validation.csv"):
    for name in ("test.tst", "vapora.txt"):
        shutil.copy(os.path.join(build, name), work)
    done = subprocess.run([os.path.join(build, "vapora-replay"), "--dir", work, script],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail("vapora-replay ended with %d: %s" % (done.returncode, done.stderr.strip()))
    states = replay_states(done.stdout.splitlines())
    with open(os.path.join(work, saved), newline="") as f:
        rows = list(csv.DictReader(f))
    return states, rows


def series_name(agent, n2o):
    return agent + ("+N2O" if n2o else "")


def fa_fi_from_csv(rows, agents=AGENTS, minutes=MINUTES):
    """{(minute, series name): FA/FI} from the saved run's rows at whole minutes."""
    table = {}
    for row in rows:
        minute = float(row["time_min"])
        if minute not in minutes:
            continue
        for agent in agents:
            for n2o in (False, True):
                name = series_name(agent, n2o)
                inspired = float(row[name + "_inspired_pct"])
                table[(int(minute), name)] = float(row[name + "_alveolar_pct"]) / inspired
    return table


def fa_fi_from_states(states, agents=AGENTS):
    table = {}
    for state in states:
        minute = state_minute(state)
        if state["inspired"][0] == 0:
            continue  # washout: no FA/FI
        for slot, agent in enumerate(agents):
            for n2o in (False, True):
                series = slot + 8 * n2o
                table[(minute, series_name(agent, n2o))] = (
                    state["alveolar"][series] / state["inspired"][series])
    return table


def fmt(value):
    return "%.3f" % value


def state_minute(state):
    h, m, _ = (int(v) for v in state["clock"].split(":"))
    return h * 60 + m


def check_against_states(from_csv, from_states, agents=AGENTS, minutes=MINUTES):
    for minute in minutes:
        for agent in agents:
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


def washout_from_states(states):
    """{agent: FA/FA0} five minutes into washout, each agent alone."""
    alveolar = {state_minute(state): state["alveolar"] for state in states}
    for minute in (WASHOUT_START, WASHOUT_AT):
        if minute not in alveolar:
            fail("no state of the body model's run at %d minutes" % minute)
    return {agent: alveolar[WASHOUT_AT][slot] / alveolar[WASHOUT_START][slot]
            for slot, agent in enumerate(BODY_AGENTS)}


def body_tables(fa_fi, washout, problems):
    """The body model's tables; every figure outside its published tolerance joins problems."""
    def compared(model, published, tolerance, what):
        difference = model - published
        if abs(difference) > tolerance:
            problems.append("%s: %.3f against %.3f (more than %.2f apart)"
                            % (what, model, published, tolerance))
        return "%s | %.3f | %+.3f" % (fmt(model), published, difference)

    lines = ["Against the human studies (each agent alone in oxygen, high fresh gas flow):", "",
             "| agent | FA/FI at 30 min | Yasuda 1991 | difference | FA/FA0 5 min into washout"
             " | Yasuda 1991 | difference |", "|---|---:|---:|---:|---:|---:|---:|"]
    for agent in YASUDA_30:
        lines.append("| %s | %s | %s |" % (
            agent, compared(fa_fi[(30, agent)], YASUDA_30[agent], TOLERANCE_30,
                            agent + " FA/FI at 30 min"),
            compared(washout[agent], YASUDA_WASHOUT_5[agent], TOLERANCE_WASHOUT,
                     agent + " FA/FA0 at 5 min of washout")))
    lines += ["", "FA/FI of each agent alone in oxygen, with the human isoflurane curve beside"
              " isoflurane alone and in 65 % nitrous oxide:", "",
              "| minute | " + " | ".join(BODY_AGENTS) + " | isoflurane + N2O"
              " | isoflurane, Yasuda 1991 | difference, alone | difference, + N2O |",
              "|---:|" + "---:|" * (len(BODY_AGENTS) + 4)]
    for minute in BODY_MINUTES:
        cells = [fmt(fa_fi[(minute, agent)]) for agent in BODY_AGENTS]
        with_n2o = fa_fi[(minute, series_name("Isoflurane", True))]
        published, alone, carried = "", "", ""
        if minute in YASUDA_ISOFLURANE_N2O:
            human = YASUDA_ISOFLURANE_N2O[minute]
            published = "%.2f" % human
            alone = compared(fa_fi[(minute, "Isoflurane")], human, TOLERANCE_CURVE,
                             "isoflurane alone at %d min" % minute).split(" | ")[2]
            carried = "%+.3f" % (with_n2o - human)
        lines.append("| %d | %s | %s | %s | %s | %s |" % (
            minute, " | ".join(cells), fmt(with_n2o), published, alone, carried))
    order = sorted(BODY_AGENTS, key=lambda agent: -fa_fi[(5, agent)])
    if order != BODY_ORDER:
        problems.append("the order at 5 minutes is " + " > ".join(order))
    lines += ["", "The order at 5 minutes: " + " > ".join(
        "%s %s" % (agent, fmt(fa_fi[(5, agent)])) for agent in order) + "."]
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


def draw_picture(build, work, picture, options, runs=None):
    plot = os.path.join(build, "vapora-plot")
    if not os.path.exists(plot):
        fail("no vapora-plot in " + build)
    if os.path.exists(picture):
        os.remove(picture)  # vapora-plot never replaces a picture
    if runs is None:
        runs = ["--to", "60", "--label", "", os.path.join(work, "validation.csv")]
    done = subprocess.run([plot, "--fa-fi", "-o", picture] + options + runs,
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
        body_work = os.path.join(work, "body")
        os.mkdir(body_work)
        body_states, body_rows = run_program(build, body_work, BODY_SCRIPT, "validation-body.csv")
        body_fa_fi = fa_fi_from_csv(body_rows, BODY_AGENTS, BODY_MINUTES)
        check_against_states(body_fa_fi, fa_fi_from_states(body_states, BODY_AGENTS),
                             BODY_AGENTS, BODY_MINUTES)
        problems = []
        body_text = body_tables(body_fa_fi, washout_from_states(body_states), problems)
        with open(DOC) as f:
            doc = f.read()
        fresh = replace_between(replace_tables(doc, text), BODY_BEGIN, BODY_END, body_text)
        # Both models' runs in one picture, each with the series it displays.
        body_runs = ["--to", "30", "--label", "classic", os.path.join(work, "validation.csv"),
                     "--label", "body", os.path.join(body_work, "validation-body.csv")]
        pictures = [(name, options, None) for name, options in PICTURES]
        pictures.append((BODY_PICTURE, [], body_runs))
        for problem in problems:
            print("validation: body model: " + problem, file=sys.stderr)
        if not args.check:
            if fresh != doc:
                with open(DOC, "w") as f:
                    f.write(fresh)
            for name, options, runs in pictures:
                draw_picture(build, work, os.path.join(FIGURES, name), options, runs)
            return 1 if problems else 0
        status = 1 if problems else 0
        if fresh != doc:
            print("validation: the tables of docs/validation.md are not what the program gives"
                  " now; run tools/validation.py", file=sys.stderr)
            status = 1
        for name, options, runs in pictures:
            fresh_picture = os.path.join(work, name)
            draw_picture(build, work, fresh_picture, options, runs)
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
