# What the shell test scripts of one case a run share, sourced by them: fail, which counts a
# failure of the case in $case_name; end_case, which ends with the case's verdict (the work
# directory $work named on a failure); and run_case, which runs case_$case_name, then end_case.
# shellcheck shell=bash

failures=0
fail() {
    echo "FAIL ($case_name): $*" >&2
    failures=$((failures + 1))
}

run_case() {
    if ! declare -F "case_$case_name" >/dev/null; then
        echo "no such case: $case_name" >&2
        exit 2
    fi
    "case_$case_name"
    end_case
}

end_case() {
    if [ "$failures" != 0 ]; then
        echo "$case_name: $failures failure(s); the work directory is $work" >&2
        exit 1
    fi
    echo "$case_name: passed"
}
