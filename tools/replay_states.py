"""The `state` objects in the output of vapora-replay: each begins with a line "{" and ends
with a line "}", one field a line in between."""
import json


def replay_states(lines):
    """Every state object of the output lines, parsed; a ValueError for one that is not JSON."""
    states = []
    block = None
    for line in lines:
        line = line.rstrip("\n")
        if block is None:
            if line == "{":
                block = [line]
        else:
            block.append(line)
            if line == "}":
                states.append(json.loads("\n".join(block)))
                block = None
    if block is not None:
        raise ValueError("a state that does not end")
    return states
