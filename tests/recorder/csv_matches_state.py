#!/usr/bin/env python3
"""The saved run against the program's own state: every `state` line that the scenario printed
must have a row of the CSV at the same simulated time whose every value is the one the state
gives, formatted as the file formats it: the fixed columns as exact text, the values the model
holds in single precision as the shortest text that reads back to the same float.

    csv_matches_state.py OUTPUT CSV EXPECTED_HEADER

OUTPUT is the replay's standard output, CSV the file it saved, EXPECTED_HEADER a file with the
header row as it must stand."""
import csv
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from replay_states import replay_states  # noqa: E402

AGENTS = ["Isoflurane", "Halothane", "Enflurane", "Diethyl ether", "Chloroform",
          "Cyclopropane", "Trichloroethylene"]
MAC = [1.15, 0.75, 1.68, 1.92, 0.64, 9.2, 0.23]
COMPARTMENTS = ["inspired", "alveolar", "arterial", "venous", "brain", "muscle", "fat"]
BUILDS = {10: "thin", 15: "normal", 20: "fat", 25: "obese"}


def f32(x):
    """The single-precision value a %.9g text stands for, as the program holds it."""
    return struct.unpack("f", struct.pack("f", x))[0]


def g9(x):
    return "" if not math.isfinite(x) else "%.9g" % x


class Shortest:
    """A single-precision value, written as the shortest text that reads back to it."""

    def __init__(self, x):
        self.target = f32(x) if math.isfinite(x) else None

    def matches(self, text):
        if self.target is None:
            return text == ""
        try:
            if f32(float(text)) != self.target:
                return False
        except ValueError:
            return False
        digits = len(text.split("e")[0].replace("-", "").replace(".", "").strip("0"))
        shortest = next(p for p in range(1, 10) if f32(float("%.*g" % (p, self.target))) == self.target)
        return digits <= max(shortest, 1)

    def __str__(self):
        return "" if self.target is None else "%.9g (shortest)" % self.target


def same(want, got):
    return want.matches(got) if isinstance(want, Shortest) else want == got


def series_name(s):
    return AGENTS[s % 8] + ("+N2O" if s >= 8 else "")


def expected_row(state):
    displayed = [(a - 1) + 8 * n for a, n in state["displayed"]]
    order = displayed + [s for s in list(range(7)) + list(range(8, 15)) if s not in displayed]
    h, m, s = (int(v) for v in state["clock"].split(":"))
    factor = {0: 1, 1: 10, 2: 60 if state["fastMachine"] else 20}[state["clockSpeed"]]
    p = state["patient"]
    row = [g9((h * 3600 + m * 60 + s) / 60.0),
           "%.1f" % (f32(state["inspiredSetting"]) * 100.0),
           str(factor),
           "%.1f" % f32(p["weight"]),
           "F" if p["sex"] == 70 else "M",
           BUILDS.get(p["build"], Shortest(f32(p["build"]))),
           "%.1f" % f32(p["cardiacOutput"]),
           "%.1f" % f32(p["minuteVolume"]),
           str(p["respiratoryFrequency"]),
           Shortest(f32(p["alveolarVentilation"]))]
    for series in order:
        mac = f32(MAC[series % 8])
        for compartment in COMPARTMENTS:
            value = f32(float(state[compartment][series]))
            row += [Shortest(value * 100.0), Shortest(value * 100.0 / mac)]
    return row, "|".join(series_name(s) for s in displayed)


def main():
    output, csv_path, header_path = sys.argv[1:4]
    states = replay_states(open(output))
    raw = open(csv_path, "rb").read()
    failures = []
    if b"\r\n" not in raw or raw.replace(b"\r\n", b"").count(b"\n"):
        failures.append("rows must end with CR LF, and only so")
    with open(csv_path, newline="") as f:
        rows = list(csv.reader(f))
    header = open(header_path).read().strip("\n")
    if ",".join(rows[0]) != header:
        failures.append("header differs:\n  got      %s\n  expected %s" % (",".join(rows[0]), header))
    widths = {len(r) for r in rows}
    if widths != {len(rows[0])}:
        failures.append("rows of different widths: %s" % sorted(widths))
    by_time = {r[0]: r for r in rows[1:]}
    for state in states:
        want, displayed = expected_row(state)
        got = by_time.get(want[0])
        if got is None:
            failures.append("no row at time_min %s (clock %s)" % (want[0], state["clock"]))
            continue
        for name, w, g in zip(rows[0], want, got):
            if not same(w, g):
                failures.append("clock %s, %s: %s in the file, %s in the state" %
                                (state["clock"], name, g, w))
        if got[-1] != displayed:
            failures.append("clock %s: displayed %s, expected %s" % (state["clock"], got[-1], displayed))
    if len(states) < 3:
        failures.append("only %d states to compare" % len(states))
    for failure in failures:
        print(failure)
    print("%d states compared with %d rows" % (len(states), len(rows) - 1))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
