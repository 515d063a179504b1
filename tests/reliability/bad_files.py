#!/usr/bin/env python3
"""Bad data files, as a table: each case lays out test.tst and vapora.txt in a fresh directory,
runs a replay script there with a copy of the driver that has no data files beside it, and
compares what happened (the output, the exit status, standard error) with
tests/reliability/bad_files/CASE.expected.

    bad_files.py --replay PATH --data DIR --work DIR [--regen] [CASE ...]

--regen writes the expected files of the named cases (all when none is named) from what the
driver does now; look at the diff before keeping it.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED_DIR = os.path.join(HERE, "bad_files")
TIMEOUT_S = 60  # a case that has not ended by then hangs
# The most memory a case may take, far above what the program needs (under the sanitizers too)
# and far below what holding a huge file would cost.
MEMORY_CEILING_KIB = 512 * 1024

# Isoflurane from the agent menu, and the selection completed: the bar page on view.
SELECT_SCRIPT = """\
key down
key enter           # Isoflurane
key up
key enter           # Selection completed
"""

# Start-up and the first screen: the digit file is read whole at start-up.
STARTUP_SCRIPT = SELECT_SCRIPT + """\
screen 0
key c
screen 1
"""

# The help text from the bar page, each page answered with Enter; Enter does nothing on the
# pages, so a text with fewer pages leaves the rest of the keys without effect.
HELP_SCRIPT = SELECT_SCRIPT + """\
key h
screen 0
key enter
screen 0
key enter
screen 0
key enter
screen 0
state
"""

DIGIT_FILE = "test.tst"
HELP_FILE = "vapora.txt"


def read(directory, name):
    with open(os.path.join(directory, name), "rb") as source:
        return source.read()


def write(path, content):
    with open(path, "wb") as out:
        if isinstance(content, SparseContent):
            out.write(content.head)
            out.truncate(content.length)
        else:
            out.write(content)


def noise(length, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(length))


# Ways for a data file to be there and still not be read, as root too: a directory of that
# name; a FIFO (opening one for reading waits for a writer); a link to /proc/self/mem, which
# opens but fails every read at offset 0 with EIO; a link to itself (ELOOP).
def make_directory(path):
    os.mkdir(path)
    write(os.path.join(path, "inside"), b"a file inside the directory\r\n")


UNREADABLE = {
    "directory": make_directory,
    "fifo": os.mkfifo,
    "unreadable": lambda path: os.symlink("/proc/self/mem", path),
    "link-loop": lambda path: os.symlink(os.path.basename(path), path),
}
# A file that never ends: /proc/self/pagemap reports size 0 and yields 8 bytes for every page of
# the address space (zeros for the low addresses the viewer reads, whoever runs it).
ENDLESS = {"endless": lambda path: os.symlink("/proc/self/pagemap", path)}


def lines_of(length, count, ending=b"\r\n"):
    out = b""
    for n in range(count):
        body = (b"%d:" % n + b"abcdefghij" * (length // 10 + 1))[:length]
        out += body + ending
    return out


def help_content(kind, _good):
    """What a bad vapora.txt of KIND holds."""
    if kind == "noise":
        return noise(6000, "vapora.txt noise")
    if kind == "1mb-no-form-feed":
        line = b"A long help text without any form feed, a line of it" + b"." * 25 + b"\r\n"
        return (line * (1048576 // len(line) + 1))[:1048576]
    if kind == "10000-character-lines":
        return lines_of(10000, 3) + b"\x0c\r\n" + b"The second page.\r\n\x0c\r\n"
    if kind == "nul-bytes":
        return (b"Before\x00after a NUL byte on the first line.\r\n"
                b"\x00A line that begins with NUL.\r\n"
                b"Three\x00\x00\x00NULs, then the end of the line.\r\n"
                b"A plain last line of the page.\r\n\x0c\r\n")
    if kind == "cr-without-lf":
        return (b"First line ended by CR alone.\rSecond, over the first.\r"
                + b"Third line, long enough to pass the eighty characters of one read, "
                  b"so it goes on.\rEnd.\r\x0c\r")
    if kind == "final-page-without-form-feed":
        return (b"Page one, line one.\r\nPage one, line two.\r\n\x0c\r\n"
                b"Page two, the last, ends without a form feed.\r\n")
    raise ValueError(kind)


def digit_content(kind, digits):
    """What a bad test.tst of KIND holds, made from the good one."""
    if kind == "599-bytes":
        return digits[:599]
    if kind == "600-bytes":
        return digits[:600]
    if kind == "65536-bytes":  # the length's low 16 bits are 0
        return digits + b"\0" * (65536 - len(digits))
    if kind == "66136-bytes":  # the low 16 bits are 600 again
        return digits + b"\0" * (66136 - len(digits))
    if kind == "noise-600-bytes":
        return noise(600, "test.tst noise")
    if kind == "2-gib-and-600-bytes":  # sparse: the images, then a hole; low 16 bits are 600
        return SparseContent(digits[:600], 2 * 1024 ** 3 + 600)
    raise ValueError(kind)


class SparseContent:
    """A file of LENGTH bytes that holds HEAD and then a hole, written without its blocks."""

    def __init__(self, head, length):
        self.head = head
        self.length = length


def bad_file_setup(name, kind, content):
    """A setup with the data file NAME bad as KIND says (missing, empty, one of UNREADABLE, or
    what CONTENT gives from KIND and the good file) and the other data file good."""
    def setup(work, data):
        other = HELP_FILE if name == DIGIT_FILE else DIGIT_FILE
        write(os.path.join(work, other), read(data, other))
        path = os.path.join(work, name)
        if kind == "missing":
            return
        if kind == "empty":
            write(path, b"")
        elif kind in UNREADABLE:
            UNREADABLE[kind](path)
        elif kind in ENDLESS:
            ENDLESS[kind](path)
        else:
            write(path, content(kind, read(data, name)))
    return setup


def help_setup(kind):
    return bad_file_setup(HELP_FILE, kind, help_content)


def digit_setup(kind):
    return bad_file_setup(DIGIT_FILE, kind, digit_content)


CASES = [
    ("digits_missing", digit_setup("missing"), STARTUP_SCRIPT),
    ("digits_empty", digit_setup("empty"), STARTUP_SCRIPT),
    ("digits_599_bytes", digit_setup("599-bytes"), STARTUP_SCRIPT),
    ("digits_600_bytes", digit_setup("600-bytes"), STARTUP_SCRIPT),
    ("digits_65536_bytes", digit_setup("65536-bytes"), STARTUP_SCRIPT),
    ("digits_66136_bytes", digit_setup("66136-bytes"), STARTUP_SCRIPT),
    ("digits_noise", digit_setup("noise-600-bytes"), STARTUP_SCRIPT),
    ("digits_2_gib_and_600_bytes", digit_setup("2-gib-and-600-bytes"), STARTUP_SCRIPT),
    ("digits_directory", digit_setup("directory"), STARTUP_SCRIPT),
    ("digits_fifo", digit_setup("fifo"), STARTUP_SCRIPT),
    ("digits_unreadable", digit_setup("unreadable"), STARTUP_SCRIPT),
    ("digits_link_loop", digit_setup("link-loop"), STARTUP_SCRIPT),
    ("help_missing", help_setup("missing"), HELP_SCRIPT),
    ("help_empty", help_setup("empty"), HELP_SCRIPT),
    ("help_noise", help_setup("noise"), HELP_SCRIPT),
    ("help_1mb_no_form_feed", help_setup("1mb-no-form-feed"), HELP_SCRIPT),
    ("help_10000_character_lines", help_setup("10000-character-lines"), HELP_SCRIPT),
    ("help_nul_bytes", help_setup("nul-bytes"), HELP_SCRIPT),
    ("help_cr_without_lf", help_setup("cr-without-lf"), HELP_SCRIPT),
    ("help_final_page_without_form_feed", help_setup("final-page-without-form-feed"),
     HELP_SCRIPT),
    ("help_directory", help_setup("directory"), HELP_SCRIPT),
    ("help_fifo", help_setup("fifo"), HELP_SCRIPT),
    ("help_unreadable", help_setup("unreadable"), HELP_SCRIPT),
    ("help_link_loop", help_setup("link-loop"), HELP_SCRIPT),
    ("help_endless", help_setup("endless"), HELP_SCRIPT),
]


def prepare_case(name, setup, script, replay, data, work):
    """The case's directory: its files, a copy of the driver and the script."""
    case_dir = os.path.join(work, name)
    if os.path.lexists(case_dir):
        shutil.rmtree(case_dir)
    files = os.path.join(case_dir, "files")
    binary = os.path.join(case_dir, "bin")
    os.makedirs(files)
    os.makedirs(binary)
    setup(files, data)
    # A copy of the driver, so that no data file beside the executable stands in.
    shutil.copy(replay, os.path.join(binary, "vapora-replay"))
    with open(os.path.join(case_dir, name + ".script"), "w") as out:
        out.write(script)


def run_case(name, work):
    """Runs the case's driver and waits for it with wait4, which also tells the most memory it
    held; a case over MEMORY_CEILING_KIB records that."""
    case_dir = os.path.join(work, name)
    outputs = [open(os.path.join(case_dir, what), "w+b") for what in ("stdout", "stderr")]
    child = subprocess.Popen([os.path.join(case_dir, "bin", "vapora-replay"), "--dir",
                              os.path.join(case_dir, "files"),
                              os.path.join(case_dir, name + ".script")],
                             stdout=outputs[0], stderr=outputs[1])
    timer = threading.Timer(TIMEOUT_S, child.kill)
    timer.start()
    _, wait_status, usage = os.wait4(child.pid, 0)
    timed_out = not timer.is_alive()
    timer.cancel()
    child.returncode = os.waitstatus_to_exitcode(wait_status)  # already reaped
    stdout, stderr = (output.seek(0) or output.read() for output in outputs)
    for output in outputs:
        output.close()
    if timed_out:
        record = "no end within %d s\n" % TIMEOUT_S
    else:
        record = stdout.decode("utf-8", "replace")
        record += "status %d\n" % child.returncode
        for line in stderr.decode("utf-8", "replace").splitlines():
            record += "stderr: %s\n" % line
        if usage.ru_maxrss > MEMORY_CEILING_KIB:
            record += "memory over %d KiB: %d KiB\n" % (MEMORY_CEILING_KIB, usage.ru_maxrss)
    with open(os.path.join(case_dir, "actual"), "w") as out:
        out.write(record)
    return record


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--replay", required=True)
    parser.add_argument("--data", required=True, help="directory with the good data files")
    parser.add_argument("--work", required=True)
    parser.add_argument("--regen", action="store_true")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()
    names = set(args.cases)
    unknown = names - set(name for name, _, _ in CASES)
    if unknown:
        print("bad_files: no case %s" % ", ".join(sorted(unknown)), file=sys.stderr)
        return 2
    chosen = [case for case in CASES if not names or case[0] in names]
    # Every copy of the driver is written before any runs: a copy still open for writing in
    # one thread while another starts a process could not be run ("text file busy").
    for name, setup, script in chosen:
        prepare_case(name, setup, script, args.replay, args.data, args.work)
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        records = list(pool.map(lambda case: run_case(case[0], args.work), chosen))
    failures = 0
    for (name, _, _), record in zip(chosen, records):
        expected_path = os.path.join(EXPECTED_DIR, name + ".expected")
        if args.regen:
            os.makedirs(EXPECTED_DIR, exist_ok=True)
            with open(expected_path, "w") as out:
                out.write(record)
            print("%s: %s" % (name, record.splitlines()[-1] if record else ""))
            continue
        expected = open(expected_path).read() if os.path.exists(expected_path) else None
        if record != expected:
            failures += 1
            print("FAIL %s: differs from %s" % (name, expected_path))
            if expected is not None:
                diff = subprocess.run(["diff", "-u", expected_path,
                                       os.path.join(args.work, name, "actual")],
                                      capture_output=True, text=True)
                print(diff.stdout[:6000])
            else:
                print(record[:6000])
        else:
            print("ok %s" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
