#!/usr/bin/env python3
"""Long runs on virtual time: the replay driver runs Isoflurane at one MAC at X60 with all four
organs on the trend page for 10 and for 260 simulated hours (and any other count asked for), and
reports the wall time and the peak resident memory of each, measured by GNU time (Debian
package time). Memory must stay flat: everything a run needs is allocated at start-up.

    bench/long_run.py --replay build/vapora-replay [--hours 10,260]
"""

import argparse
import os
import subprocess
import sys
import tempfile

SCRIPT_HEAD = """\
key down
key enter
key up
key enter
key t
key down 2
key enter
key up
key up 9
key c
key o
key down
key enter
key down 3
key enter
key up 4
key enter
"""


def clock_target(hours):
    # The readout wraps from 255:59:59 to 00:00:00: past 255 hours, wait for the readout to
    # reach 255:59 first and then the rest on the wrapped clock.
    if hours <= 255:
        return ["wait-clock %02d:00:00" % hours]
    return ["wait-clock 255:59:00", "wait 1100", "wait-clock %02d:00:00" % (hours - 256)]


def run(replay, hours):
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "long.script")
        with open(script, "w") as out:
            out.write(SCRIPT_HEAD + "\n".join(clock_target(hours)) + "\nstate\n")
        # GNU time reports the peak of the driver alone (a child forked from Python would
        # count the Python image it was forked from).
        measure = os.path.join(work, "measure")
        done = subprocess.run(["/usr/bin/time", "-f", "%M %e", "-o", measure, replay, script],
                              capture_output=True, text=True)
        peak, seconds = open(measure).read().split()[-2:]
        state = done.stdout.splitlines()[-2]
        return done.returncode, float(seconds), int(peak), state


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--replay", required=True)
    parser.add_argument("--hours", default="10,260")
    args = parser.parse_args()
    print("| simulated hours | status | wall time (s) | simulated hours per second | peak RSS (KiB) | clock, sampleIndex |")
    print("|---|---|---|---|---|---|")
    for hours in [int(h) for h in args.hours.split(",")]:
        status, seconds, peak, state = run(os.path.abspath(args.replay), hours)
        clock = state.split('"clock":"')[1].split('"')[0]
        index = state.split('"sampleIndex":')[1].split(",")[0]
        print("| %d | %d | %.2f | %.0f | %d | %s, %s |" % (hours, status, seconds,
                                                         hours / seconds, peak, clock, index))
    return 0


if __name__ == "__main__":
    sys.exit(main())
