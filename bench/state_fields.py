#!/usr/bin/env python3
"""The fields of every `state` object that vapora-replay printed, one line a state.

The replay prints its state as a JSON object one field a line, between a `{` and a `}` alone at
the start of a line; other lines of its output (`end of script`, text views) are passed over.
Reads the replay's standard output on standard input and prints, for each state in order, the
named top-level fields separated by spaces (strings without their quotes). Ends with status 1,
naming what is wrong, when there is no state or a state lacks a field: a measuring script must
not go on with a figure that was never read.

Usage: vapora-replay ... | bench/state_fields.py FIELD...
"""
import json
import sys


def states(lines):
    found, current = [], None
    for line in lines:
        if current is None:
            if line.rstrip("\n") == "{":
                current = [line]
        else:
            current.append(line)
            if line.rstrip("\n") == "}":
                found.append(json.loads("".join(current)))
                current = None
    return found


def main():
    fields = sys.argv[1:]
    if not fields:
        sys.exit("usage: state_fields.py FIELD...")
    found = states(sys.stdin)
    if not found:
        sys.exit("state_fields: the replay printed no state")
    for number, state in enumerate(found, 1):
        missing = [f for f in fields if f not in state]
        if missing:
            sys.exit(f"state_fields: state {number} has no {', '.join(missing)}")
        print(" ".join(str(state[f]) for f in fields))


if __name__ == "__main__":
    main()
