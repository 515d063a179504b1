#!/usr/bin/env python3
"""Key fuzzing: long random key streams through the whole simulator on virtual time.

Each run is one replay script made by a seeded generator: episodes of keys weighted towards
what each menu and dialog uses (the dose keys and menu letters on the pages, the arrows, Enter
and Esc in lists, Left and Right in the editors, typed names, help pages), waits of virtual time
with the simulation running at every clock speed, on fast and on slow machines, now and then a
planned allocation failure. vapora-replay runs it; every run must end through program_exit with
a status of the program's exit table (or at the end of its script), each failing end with its
one line on standard error, and nothing else on standard error: under the sanitizer build any
report or leak ends the run with status 86 and fails it.

    fuzz_keys.py --replay build-asan/vapora-replay --data build-asan --work DIR \\
                 [--seed S] [--runs N | --total-keys K] [--keys PER_RUN] [--jobs J]

The same seed gives the same scripts. A failing run's script is kept in DIR/failures/.
Status 0 when every run passed, 1 otherwise.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time

from replay_states import replay_states

EXIT_STATUSES = {0, 1, 2, 10, 51, 52, 53, 54, 55, 254, 255}  # the program's exit table
SANITIZER_STATUS = 86
MARKER_EVERY_KEYS = 50  # a `state` line after about this many keys shows how far a run got

NAMED_KEYS = ["up", "down", "left", "right", "enter", "esc", "backspace", "tab", "space",
              "home", "end", "pgup", "pgdn", "ins", "del"] + ["f%d" % n for n in range(1, 13)]
PRINTABLE = [chr(c) for c in range(0x21, 0x7F)]


def weighted(rng, table):
    """One key name from a list of (name, weight)."""
    total = sum(weight for _, weight in table)
    pick = rng.uniform(0, total)
    for name, weight in table:
        pick -= weight
        if pick <= 0:
            return name
    return table[-1][0]


def any_key(rng):
    return rng.choice(PRINTABLE + NAMED_KEYS)


# The keys each place of the program reacts to, with the rest of the keyboard now and then.
PAGE_KEYS = [("up", 8), ("down", 4), ("8", 2), ("2", 2), ("c", 3), ("o", 2), ("C", 1),
             ("f2", 0.5), ("x", 0.5), ("5", 0.5), ("space", 0.5)]
LIST_KEYS = [("down", 6), ("up", 4), ("space", 2), ("2", 1), ("8", 1), ("enter", 5),
             ("esc", 1.5), ("h", 0.4), ("f1", 0.4), ("H", 0.2), (";", 0.2), ("p", 0.3),
             ("P", 0.3), ("left", 0.3)]
EDITOR_KEYS = [("up", 3), ("down", 3), ("left", 6), ("right", 6), ("4", 1), ("6", 1),
               ("2", 1), ("8", 1), ("enter", 1.5), ("esc", 0.7), ("h", 0.2), ("f1", 0.2),
               ("K", 0.2), ("M", 0.2)]
VIEWER_KEYS = [("left", 4), ("right", 4), ("4", 1), ("6", 1), ("enter", 1), ("esc", 1),
               ("h", 0.3)]
HELP_KEYS = [("enter", 6), ("esc", 2), ("space", 0.5), ("f1", 0.3), ("up", 0.3)]
EXIT_ANSWERS = [("continue", 14), ("quit", 1), ("restart", 2), ("random", 3)]


class Script:
    def __init__(self):
        self.lines = []
        self.keys = 0
        self.since_marker = 0

    def key(self, name, count=1):
        self.lines.append("key %s %d" % (name, count) if count != 1 else "key %s" % name)
        self.counted(count)

    def type_text(self, text):
        self.lines.append("type " + text)
        self.counted(len(text))

    def counted(self, keys):
        self.keys += keys
        self.since_marker += keys
        if self.since_marker >= MARKER_EVERY_KEYS:
            self.lines.append("state")
            self.since_marker = 0

    def line(self, text):
        self.lines.append(text)


def keys_from(rng, script, table, low, high):
    for _ in range(rng.randint(low, high)):
        if rng.random() < 0.04:
            script.key(any_key(rng))
        else:
            script.key(weighted(rng, table))


def episode_start(rng, script):
    # From the agent menu that every run opens with: a few agents, then the first Up.
    for _ in range(rng.randint(1, 3)):
        script.key("down", rng.randint(1, 14))
        script.key("enter")
    script.key("up", rng.randint(1, 16))
    script.key("enter")
    script.key("up")


def episode_agent_menu(rng, script):
    script.key(rng.choice(["a", "A"]))
    keys_from(rng, script, LIST_KEYS, 1, 12)
    if rng.random() < 0.3:  # a sub-dialog: the last lines are the viewer and the editor
        script.key("up", rng.randint(1, 2))
        script.key("enter")
        keys_from(rng, script, rng.choice([VIEWER_KEYS, EDITOR_KEYS]), 1, 20)
        script.key("enter")
        if rng.random() < 0.7:
            name = "".join(rng.choice(PRINTABLE) for _ in range(rng.randint(0, 24)))
            if name:
                script.type_text(name)
            if rng.random() < 0.3:
                script.key(rng.choice(["backspace", "up", "f1", "del"]), rng.randint(1, 3))
            script.key(rng.choice(["enter", "enter", "esc"]))
    script.key("up", rng.randint(1, 3))
    script.key("enter")


def episode_patient(rng, script):
    script.key(rng.choice(["p", "P"]))
    keys_from(rng, script, EDITOR_KEYS, 1, 40)
    script.key(rng.choice(["enter", "esc"]))


def episode_system(rng, script):
    # The body model's breathing system dialog (s does nothing in the classic model).
    script.key(rng.choice(["s", "S"]))
    keys_from(rng, script, EDITOR_KEYS, 1, 40)
    script.key(rng.choice(["enter", "esc"]))


def episode_calculation_failure(rng, script):
    # Minute volume 2.0 at 20 breaths/min from the defaults, once the simulation runs (the
    # editor then opens on Cardiac output): no alveolar ventilation left.
    script.key("p")
    script.key("up", 2)
    script.key("left", 30)
    script.key("down")
    script.key("right", 10)
    script.key("enter")
    if rng.random() < 0.5:
        script.key("up", 10)


def episode_clock(rng, script):
    script.key(rng.choice(["t", "T"]))
    if rng.random() < 0.8:
        script.key("down", rng.randint(1, 3))
    script.key(rng.choice(["enter", "enter", "esc", "f1"]))


def episode_organs(rng, script):
    if rng.random() < 0.6:
        script.key("c")
    script.key("o")
    keys_from(rng, script, LIST_KEYS, 1, 10)
    script.key("up", rng.randint(1, 5))
    script.key("enter")


def episode_help(rng, script):
    script.key(rng.choice(["h", "f1", "H"]))
    keys_from(rng, script, HELP_KEYS, 1, 8)


def episode_exit(rng, script):
    script.key(rng.choice(["e", "esc", "E"]))
    answer = weighted(rng, EXIT_ANSWERS)
    if answer == "continue":
        script.key(rng.choice(["enter", "esc", "h"]))
    elif answer == "quit":
        script.key("down")
        script.key("enter")
    elif answer == "restart":
        script.key("down", 2)
        script.key("enter")
    else:
        keys_from(rng, script, LIST_KEYS, 1, 4)


def episode_dose(rng, script):
    for _ in range(rng.randint(1, 6)):
        name = weighted(rng, [("up", 5), ("down", 3), ("8", 1), ("2", 1)])
        script.key(name, rng.choice([1, 1, 1, 2, 5, 15, 40]))


def episode_page(rng, script):
    keys_from(rng, script, PAGE_KEYS, 1, 10)


def episode_noise(rng, script):
    for _ in range(rng.randint(1, 12)):
        script.key(any_key(rng), rng.choice([1, 1, 1, 2, 20]))


def episode_wait(rng, script):
    roll = rng.random()
    if roll < 0.70:
        ms = rng.randint(5, 3000)
    elif roll < 0.96:
        ms = rng.randint(3000, 120000)
    else:
        ms = rng.randint(120000, 1800000)  # up to half an hour: 30 simulated hours at X60
    script.line("wait %d" % ms)


EPISODES = [(episode_dose, 10), (episode_page, 8), (episode_wait, 14), (episode_agent_menu, 6),
            (episode_patient, 5), (episode_clock, 6), (episode_organs, 4), (episode_help, 3),
            (episode_exit, 2), (episode_noise, 4), (episode_calculation_failure, 0.5)]


# The model the runs use (--model): the body model's runs start with a model line and also
# open its breathing system dialog; the classic runs are as they always were.
MODEL = "classic"


def generate(seed, run, keys):
    """The script of one run and whether it plans an allocation failure."""
    rng = random.Random("vapora-fuzz-%s-%d" % (seed, run))
    script = Script()
    plans_failure = False
    episodes = EPISODES
    if MODEL == "body":
        script.line("model body")
        episodes = EPISODES + [(episode_system, 5)]
    if rng.random() < 0.5:  # a machine without the fast flag: Time X20 instead of X60
        script.line(rng.choice(["machine coprocessor=0 speedcount=100", "machine model=0xFE"]))
    if rng.random() < 0.05:  # start-up itself: the digit file and the histories
        script.line("fail-alloc %d" % rng.randint(1, 8))
        plans_failure = True
    if rng.random() < 0.8:
        episode_start(rng, script)
    failure_at = rng.randint(0, keys) if rng.random() < 0.15 else -1
    while script.keys < keys:
        if failure_at >= 0 and script.keys >= failure_at:
            script.line("fail-alloc %d" % rng.randint(1, 40))
            plans_failure = True
            failure_at = -1
        total = sum(weight for _, weight in episodes)
        pick = rng.uniform(0, total)
        for episode, weight in episodes:
            pick -= weight
            if pick <= 0:
                episode(rng, script)
                break
    script.line("state")
    return script, plans_failure


STDERR_LINE = re.compile(r"^vapora: .+ \(status (\d+)\)$")


def check_run(seed, run, keys, replay, work, timeout):
    script, plans_failure = generate(seed, run, keys)
    path = os.path.join(work, "scripts", "run-%s-%d.script" % (seed, run))
    with open(path, "w") as out:
        out.write("\n".join(script.lines) + "\n")
    ld_log = os.path.join(work, "scripts", "ld-%s-%d" % (seed, run))
    env = dict(os.environ)
    # The dynamic loader names every program it starts: one more than the restarts.
    env["LD_DEBUG"] = "files"
    env["LD_DEBUG_OUTPUT"] = ld_log
    started = time.monotonic()
    problems = []
    try:
        done = subprocess.run([replay, "--dir", os.path.join(work, "data"), path],
                              capture_output=True, timeout=timeout, env=env)
        status, out, err = done.returncode, done.stdout.decode("utf-8", "replace"), \
            done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        status, out, err = None, "", ""
        problems.append("no end within %d s" % timeout)
    seconds = time.monotonic() - started

    programs = 0
    for name in os.listdir(os.path.join(work, "scripts")):
        if name.startswith(os.path.basename(ld_log) + "."):
            with open(os.path.join(work, "scripts", name), errors="replace") as log:
                programs += sum(1 for line in log if "initialize program:" in line)
            os.remove(os.path.join(work, "scripts", name))

    lines = out.splitlines()
    last = lines[-1] if lines else ""
    outcome = "?"
    if status is not None:
        if status < 0:
            problems.append("killed by signal %d" % -status)
        elif status == SANITIZER_STATUS:
            problems.append("sanitizer report")
        elif last == "end of script" and status == 0:
            outcome = "end of script"
        elif re.fullmatch(r"exit \d+", last) and int(last.split()[1]) == status:
            outcome = "exit %d" % status
            if status not in EXIT_STATUSES:
                problems.append("status %d is not in the exit table" % status)
            if status != 0 and not plans_failure:
                problems.append("status %d without a planned allocation failure" % status)
        else:
            problems.append("status %d after %r" % (status, last))
        error_lines = err.splitlines()
        if outcome in ("end of script", "exit 0"):
            if err:
                problems.append("standard error not empty")
        elif outcome.startswith("exit "):
            match = STDERR_LINE.match(error_lines[0]) if len(error_lines) == 1 else None
            if not match or int(match.group(1)) != status:
                problems.append("standard error is not the one line of the cause")

    # The markers: how far the run got, and what it went through.
    seen = {"markers": 0, "speeds": set(), "calculationFailed": False, "maxSampleIndex": 0,
            "maxClockHours": 0, "userAgent": False, "trendPageRunning": False}
    try:
        states = replay_states(lines)
    except ValueError:
        problems.append("a state that is not JSON")
        states = []
    for state in states:
        seen["markers"] += 1
        if state["simulationRunning"]:
            factor = [1, 10, 60 if state["fastMachine"] else 20][state["clockSpeed"]]
            seen["speeds"].add(factor)
        seen["calculationFailed"] |= bool(state["calculationFailed"])
        seen["userAgent"] |= state["simulatedAgentCount"] == 8
        seen["trendPageRunning"] |= bool(state["simulationRunning"] and state["visualPage"])
        if not 0 <= state["sampleIndex"] <= 599:
            problems.append("sampleIndex %d" % state["sampleIndex"])
        seen["maxSampleIndex"] = max(seen["maxSampleIndex"], state["sampleIndex"])
        seen["maxClockHours"] = max(seen["maxClockHours"], int(state["clock"].split(":")[0]))
        if state["trendSpan"] not in range(60, 601, 60):
            problems.append("trendSpan %d" % state["trendSpan"])
    markers_written = sum(1 for line in script.lines if line == "state")
    if outcome == "end of script":
        consumed = script.keys
        if seen["markers"] != markers_written:
            problems.append("%d of %d state lines" % (seen["markers"], markers_written))
    else:  # keys up to the last marker printed, at least
        consumed, printed = 0, 0
        for line in script.lines:
            if line == "state":
                printed += 1
                if printed > seen["markers"]:
                    break
                continue
            words = line.split(" ")
            if words[0] == "key":
                consumed += int(words[2]) if len(words) > 2 else 1
            elif words[0] == "type":
                consumed += len(line) - 5
        consumed = min(consumed, script.keys)

    result = {"seed": seed, "run": run, "outcome": outcome, "status": status,
              "restarts": max(programs - 1, 0), "keys": consumed, "seconds": seconds,
              "problems": problems, "speeds": sorted(seen["speeds"]),
              "calculationFailed": seen["calculationFailed"], "userAgent": seen["userAgent"],
              "trendPageRunning": seen["trendPageRunning"],
              "maxSampleIndex": seen["maxSampleIndex"], "maxClockHours": seen["maxClockHours"],
              "stderr": err[-4000:]}
    if problems:
        keep = os.path.join(work, "failures")
        os.makedirs(keep, exist_ok=True)
        shutil.copy(path, keep)
        with open(os.path.join(keep, os.path.basename(path) + ".err"), "w") as log:
            log.write(err)
    os.remove(path)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--replay", required=True)
    parser.add_argument("--data", required=True, help="directory with test.tst and vapora.txt")
    parser.add_argument("--work", required=True)
    parser.add_argument("--seed", default="1")
    parser.add_argument("--runs", type=int, default=0)
    parser.add_argument("--total-keys", type=int, default=0)
    parser.add_argument("--keys", type=int, default=3000, help="keys per run")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--timeout", type=int, default=300, help="seconds per run")
    parser.add_argument("--model", choices=["classic", "body"], default="classic")
    args = parser.parse_args()
    global MODEL
    MODEL = args.model
    if not args.runs and not args.total_keys:
        args.runs = 20
    args.work = os.path.abspath(args.work)  # a restarted driver runs in the data directory

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(os.path.join(args.work, "scripts"))
    os.makedirs(os.path.join(args.work, "data"))
    for name in ("test.tst", "vapora.txt", "vapora-body.txt"):
        if name != "vapora-body.txt" or os.path.exists(os.path.join(args.data, name)):
            shutil.copy(os.path.join(args.data, name), os.path.join(args.work, "data"))

    started = time.monotonic()
    results = []
    next_run = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()

        def more_wanted():
            if args.runs:
                return next_run < args.runs
            return sum(r["keys"] for r in results) + len(pending) * args.keys < args.total_keys

        while True:
            while more_wanted() and len(pending) < args.jobs * 2:
                pending.add(pool.submit(check_run, args.seed, next_run, args.keys,
                                        os.path.abspath(args.replay), args.work, args.timeout))
                next_run += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(
                pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                result = future.result()
                results.append(result)
                if result["problems"]:
                    print("FAIL seed %s run %d: %s (kept in %s/failures)" % (
                        result["seed"], result["run"], "; ".join(result["problems"]),
                        args.work), flush=True)
                    if result["stderr"]:
                        print(result["stderr"], flush=True)
    elapsed = time.monotonic() - started

    outcomes = {}
    for result in results:
        outcomes[result["outcome"]] = outcomes.get(result["outcome"], 0) + 1
    speeds = sorted(set(s for r in results for s in r["speeds"]))
    failed = [r for r in results if r["problems"]]
    summary = {
        "seed": args.seed, "runs": len(results), "keys": sum(r["keys"] for r in results),
        "seconds": round(elapsed, 1),
        "outcomes": dict(sorted(outcomes.items())),
        "restarts": sum(r["restarts"] for r in results),
        "runs with a calculation failure": sum(1 for r in results if r["calculationFailed"]),
        "runs with a user agent defined": sum(1 for r in results if r["userAgent"]),
        "runs with the trend page on view while running":
            sum(1 for r in results if r["trendPageRunning"]),
        "clock speeds run": speeds,
        "runs that filled the trend page (sampleIndex 599)":
            sum(1 for r in results if r["maxSampleIndex"] == 599),
        "longest simulated run (hours on the clock)": max((r["maxClockHours"] for r in results),
                                                          default=0),
        "slowest run (s)": round(max((r["seconds"] for r in results), default=0), 2),
        "failed runs": len(failed),
    }
    print(json.dumps(summary, indent=1))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
