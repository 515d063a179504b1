#!/usr/bin/env bash
# Every performance figure in one go, written to bench/RESULTS.md with the machine and the date:
# CPU of the window program in each state, key-to-screen latency, start-up, replay throughput,
# peak memory, the model step without pacing, how closely simulated time follows real time, the
# pictures against zlib at level 6, what a save costs the running program, and the browser
# page's size, start and CPU (where the page is built).
# The measurements run one after another, so that none disturbs another; the whole takes about
# eighteen minutes (ten of them the run before the saves). Figures, not tests: the verdicts
# compare with the targets but the script ends with status 0 whenever every measurement ran and
# gave its figures; a measurement that fails, or a figure that comes out missing or zero, ends it
# with status 1 and leaves OUT as it was.
#
# Usage: bench/run_all.sh [BUILD_DIR]   (default: build; configured with -DVAPORA_SDL=ON)
# Settings: NO_BUILD=1 skips building the targets; OUT (default bench/RESULTS.md);
#           CPU_SECONDS (15 per state), TRACKING_SDL_SECONDS (30), STALL_RUN_SECONDS (600: the
#           saves are timed after that long at X60), and the settings of each script;
#           SITE_DIR, the built page (default BUILD_DIR/web/site, which the browser tests build,
#           else build-web/site from tools/web.sh --build-only; left out when neither is there).
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$bench_dir")
BUILD_DIR=$(cd "${1:-build}" && pwd)
OUT=${OUT:-$bench_dir/RESULTS.md}
CPU_SECONDS=${CPU_SECONDS:-15}
TRACKING_SDL_SECONDS=${TRACKING_SDL_SECONDS:-30}
STALL_RUN_SECONDS=${STALL_RUN_SECONDS:-600}

if [[ -z ${NO_BUILD:-} ]]; then
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target vapora vapora-replay unpaced-loop recorder-bench png-bench >/dev/null
fi
for program in vapora vapora-replay unpaced-loop recorder-bench png-bench; do
    if [[ ! -x "$BUILD_DIR/$program" ]]; then
        echo "run_all: no $BUILD_DIR/$program (configure with -DVAPORA_SDL=ON and build it)" >&2
        exit 2
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
began=$(date +%s)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

step() { # step NAME COMMAND...: runs one measurement, its output to $work/NAME
    local name=$1
    shift
    echo "run_all: $name ..." >&2
    local t0=$SECONDS
    "$@" >"$work/$name" 2>"$work/$name.err" || {
        echo "run_all: $name failed:" >&2
        cat "$work/$name.err" >&2
        exit 1
    }
    echo "run_all: $name done in $((SECONDS - t0)) s" >&2
}

step cpu env SECONDS_EACH="$CPU_SECONDS" "$bench_dir/cpu_sdl.sh" "$BUILD_DIR"
step latency "$bench_dir/latency_sdl.sh" "$BUILD_DIR"
step replay "$bench_dir/replay_throughput.sh" "$BUILD_DIR"
step unpaced "$BUILD_DIR/unpaced-loop" 5
step recorder "$BUILD_DIR/recorder-bench"
step tracking env SDL_SECONDS="$TRACKING_SDL_SECONDS" "$bench_dir/time_tracking.sh" "$BUILD_DIR"
step png "$bench_dir/png_pictures.sh" "$BUILD_DIR"
step saves env RUN_SECONDS="$STALL_RUN_SECONDS" "$bench_dir/save_stall.sh" "$BUILD_DIR"
site_dir=${SITE_DIR:-$BUILD_DIR/web/site}
[[ -z ${SITE_DIR:-} && ! -f $site_dir/vapora.wasm ]] && site_dir=$source_dir/build-web/site
if [[ -f $site_dir/vapora.wasm ]] && command -v node >/dev/null; then
    # playwright-core from its lock file, as the browser tests install it.
    [[ -f $source_dir/tests/web/node_modules/playwright-core/package.json ]] ||
        npm ci --prefix "$source_dir/tests/web" --no-audit --no-fund >&2
    step web env SECONDS_EACH="$CPU_SECONDS" node "$bench_dir/cpu_web.mjs" "$site_dir"
else
    echo "run_all: the page left out: no $site_dir/vapora.wasm (tools/web.sh --build-only)" >&2
    echo "not measured: no page built in $site_dir (tools/web.sh --build-only builds it)" >"$work/web"
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# ---- the figures the summary needs ----
# Rows of the tables: a label padded to a fixed width, then numbers.
row() { # row FILE WIDTH LABEL: the numbers after LABEL
    awk -v width="$2" -v label="$3" '{ l = substr($0, 1, width); sub(/ +$/, "", l) }
        l == label { print substr($0, width + 1); exit }' "$1"
}
cpu_worst=$(awk '!/^(state |peak|window )/ { l = substr($0, 1, 40); sub(/ +$/, "", l); split(substr($0, 41), f, " ")
                 if (f[2] + 0 >= worst) { worst = f[2] + 0; name = l } }
                 END { printf "%.2f|%s", worst, name }' "$work/cpu")
cpu_worst_value=${cpu_worst%%|*}
cpu_worst_state=${cpu_worst#*|}
window_hwm=$(sed -n 's/^peak memory of the program (VmHWM): //p' "$work/cpu")
read -r _ menu_median _ _ menu_max menu_within < <(row "$work/latency" 40 "agent menu, Down (host)")
read -r _ menu_script_median _ < <(row "$work/latency" 40 "agent menu, Down (xdotool call)")
read -r _ page_median _ _ page_max page_within < <(row "$work/latency" 40 "page swap at X60, c (host)")
read -r _ page_script_median _ < <(row "$work/latency" 40 "page swap at X60, c (xdotool call)")
read -r first_frame_median _ < <(row "$work/latency" 40 "first frame (empty window)")
read -r menu_frame_median _ < <(row "$work/latency" 40 "agent menu on screen")
read -r _ _ _ x60_rate x60_rss _ < <(row "$work/replay" 34 "X60, 1 agent, 20 h")
long_label=$(awk 'NR > 1 && /long run/ { l = substr($0, 1, 34); sub(/ +$/, "", l); print l }' "$work/replay")
read -r long_hours _ _ long_rate long_rss long_clock < <(row "$work/replay" 34 "$long_label")
read -r _ _ unpaced_core unpaced_steps unpaced_rate unpaced_us < <(row "$work/unpaced" 16 "advance_uptake")
read -r recorder_bare < <(row "$work/recorder" 44 "model step alone")
read -r recorder_call < <(row "$work/recorder" 44 "model step + recorder (no clock advance)")
read -r _ _ _ recorder_used recorder_csv _ < <(row "$work/recorder" 30 "real time")
read -r png_bytes png_level6 _ png_times _ < <(row "$work/png" 28 "bar-page-600-min.png")
png_ms=${png_times#*/} # min/median/max: the median
png_ms=${png_ms%%/*}
read -r _ picture_stall _ < <(row "$work/saves" 34 "F12: main loop stall")
read -r _ run_stall _ < <(row "$work/saves" 34 "Ctrl+S: main loop stall")
save_loss=$(sed -n 's/.*; per save \([-0-9.]*\)$/\1/p' "$work/saves")
recorder_block=$(sed -n 's/^the recorder.s whole block (sizeof runRecord): \([0-9]*\) bytes.*/\1/p' "$work/recorder")

# The page at X60 beside the window at X60, and chromium's own cost for the same waits and copies.
web_share() { # web_share LABEL FIELD: the figure after FIELD on the page's line LABEL
    sed -n "s/^$1 .* $2 *\([0-9.]*\).*/\1/p" "$work/web" | head -n 1
}
page_bar=$(web_share "running at X60, bar page" "chromium")
page_trend=$(web_share "running at X60, trend page" "chromium")
page_bar_thread=$(web_share "running at X60, bar page" "page's thread")
page_trend_thread=$(web_share "running at X60, trend page" "page's thread")
floor_bar=$(web_share "a blank page, as the bar page waits, copies" "chromium")
floor_trend=$(web_share "a blank page, as the trend page waits, copies" "chromium")

verdict() { # verdict VALUE LIMIT: "met" when VALUE < LIMIT
    awk -v v="$1" -v l="$2" 'BEGIN { print (v + 0 < l + 0) ? "met" : "**not met**" }'
}
cpu_of() { # cpu_of STATE: the window program's % of a core in STATE of the CPU table
    awk -v state="$1" 'NR > 1 { l = substr($0, 1, 40); sub(/ +$/, "", l); split(substr($0, 41), f, " ") }
                       l == state { print f[2] }' "$work/cpu"
}
x60_core=$(cpu_of "running X60, bar page")
x60_trend_core=$(cpu_of "running X60, trend page")

# A figure that is missing or zero was never measured: the script fails rather than write it.
# Shares (per cent within 17 ms) may be zero and must only be there.
missing=()
for name in cpu_worst_value menu_median menu_max page_median page_max first_frame_median \
    menu_frame_median x60_rate x60_rss long_rate long_rss unpaced_core unpaced_rate unpaced_us \
    recorder_bare recorder_call recorder_used recorder_csv recorder_block x60_core png_bytes \
    png_level6 png_ms picture_stall run_stall; do
    awk -v v="${!name:-}" 'BEGIN { exit !(v ~ /^[0-9.]+$/ && v + 0 > 0) }' || missing+=("$name=${!name:-}")
done
# The simulated time a save loses is a difference of two drifts: it may be zero or below.
for name in menu_within page_within window_hwm save_loss; do
    [[ -n ${!name:-} ]] || missing+=("$name")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "run_all: figures missing or zero: ${missing[*]}; $OUT is left as it was" >&2
    exit 1
fi

# ---- the machine ----
cpu_model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
[[ -z $cpu_model ]] && cpu_model=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1)
hypervisor=$(lscpu 2>/dev/null | sed -n 's/^Hypervisor vendor: *//p' | head -n 1)
cores=$(nproc)
kernel=$(uname -srm)
os=$(sed -n 's/^PRETTY_NAME="\(.*\)"$/\1/p' /etc/os-release 2>/dev/null)
sdl_version=$(sdl2-config --version 2>/dev/null || echo "?")
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null)
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null)
compiler_version=$("${compiler:-c++}" --version 2>/dev/null | head -n 1)
revision=$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo "?")
if [[ -n $(git -C "$source_dir" status --porcelain --untracked-files=no 2>/dev/null) ]]; then
    revision="$revision (with uncommitted changes)"
fi

{
    echo "# Performance figures"
    echo
    echo "Written by \`bench/run_all.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC') in $(($(date +%s) - began)) s."
    echo
    echo "| | |"
    echo "|---|---|"
    echo "| CPU | $cpu_model${hypervisor:+ (virtual machine, $hypervisor)} |"
    echo "| cores | $cores |"
    echo "| kernel | $kernel |"
    echo "| system | $os |"
    echo "| build | $build_type, $compiler_version, SDL $sdl_version, revision $revision |"
    echo "| load average | $load_before before, $load_after after (other work on the machine) |"
    echo
    echo "## Summary"
    echo
    echo "| figure | measured | target | |"
    echo "|---|---|---|---|"
    echo "| CPU of the window program, worst state ($cpu_worst_state) | $cpu_worst_value % of one core | under 3 % | $(verdict "$cpu_worst_value" 3) |"
    echo "| key to screen, agent menu Down, median | $menu_median ms (max $menu_max ms, ${menu_within} % within 17 ms) | 17 ms | $(verdict "$menu_median" 17) |"
    echo "| the same from the xdotool call, median | $menu_script_median ms | 17 ms | $(verdict "$menu_script_median" 17) |"
    echo "| key to screen, page swap running at X60, median | $page_median ms (max $page_max ms, ${page_within} % within 17 ms) | 17 ms | $(verdict "$page_median" 17) |"
    echo "| the same from the xdotool call, median | $page_script_median ms | 17 ms | $(verdict "$page_script_median" 17) |"
    echo "| start-up to the first frame, median | $first_frame_median ms | | |"
    echo "| start-up to the agent menu on screen, median | $menu_frame_median ms | | |"
    echo "| replay throughput at X60, 1 agent | $x60_rate simulated h/s | | |"
    echo "| replay throughput, $long_label | $long_rate simulated h/s ($long_hours h, clock readout $long_clock) | | |"
    echo "| peak memory, window program (VmHWM over the CPU run) | $window_hwm | | |"
    echo "| peak memory, vapora-replay: 20 h / long run | $x60_rss kB / $long_rss kB (max RSS) | flat | |"
    echo "| loop that never waits (advance_uptake back to back) | $unpaced_core % of one core, $unpaced_rate steps/s, $unpaced_us µs a step | | |"
    echo "| paced main loop, running at X60 on the bar page | $x60_core % of one core, 199.8 steps/s | | |"
    echo "| model step without / with the run recorder's call | $recorder_bare / $recorder_call ns | no slower | |"
    echo "| run recorder after 600 simulated min (3 series, real time) | $recorder_used bytes used of a fixed $recorder_block | bounded | |"
    echo "| CSV of that run | $recorder_csv bytes | | |"
    echo "| F12 / Ctrl+S: main loop stall after $STALL_RUN_SECONDS s at X60, median | $picture_stall / $run_stall ms | 17 ms | $(verdict "$picture_stall" 17) / $(verdict "$run_stall" 17) |"
    echo "| simulated time lost per save | $save_loss s | 0 | |"
    echo "| Print Screen's picture of the bar page at 600 min: bytes, median ms | $png_bytes bytes (zlib level 6: $png_level6), $png_ms ms | no more bytes than zlib 6 | $(verdict "$png_bytes" "$((png_level6 + 1))") |"
    if [[ -n $page_bar && -n $page_trend && -n $floor_bar && -n $floor_trend ]]; then
        ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
        echo "| the page at X60, bar / trend page: all of chromium (its thread) | $page_bar % ($page_bar_thread %) / $page_trend % ($page_trend_thread %) of one core | under 3 % | $(verdict "$page_bar" 3) / $(verdict "$page_trend" 3) |"
        echo "| the page against the window at X60, bar / trend page | $(ratio "$page_bar" "$x60_core")x / $(ratio "$page_trend" "$x60_trend_core")x | 1.5x | $(verdict "$(ratio "$page_bar" "$x60_core")" 1.5) / $(verdict "$(ratio "$page_trend" "$x60_trend_core")" 1.5) |"
        echo "| a blank page that waits and copies as often, bar / trend page | $floor_bar % / $floor_trend % of one core: $(ratio "$floor_bar" "$x60_core")x / $(ratio "$floor_trend" "$x60_trend_core")x the window | | |"
    fi
    echo
    echo "Without pacing the main loop would take a whole core (the loop that never waits runs at"
    echo "$unpaced_core % of one) to do $unpaced_steps steps in 5 s; paced, the fastest clock needs 200"
    echo "steps a second, whose arithmetic is about $(awk -v us="$unpaced_us" 'BEGIN { printf "%.3f", 199.8 * us / 1e4 }') % of a core: the rest of"
    echo "the paced figure is waking up, the event pump, plotting and presenting."
    echo
    echo "## CPU of the window program under Xvfb"
    echo
    echo "\`bench/cpu_sdl.sh\`: one window program, driven by xdotool from each state to the next, CPU"
    echo "time over $CPU_SECONDS s in each (the scheduler's count of every thread), in per cent of one"
    echo "core; the X server's share beside it. Target: under 3 % of one core in every state."
    echo
    echo '```'
    cat "$work/cpu"
    echo '```'
    echo
    echo "## Start-up and key-to-screen latency"
    echo
    echo "\`bench/latency_sdl.sh\`, from the trace of the window program (\`VAPORA_TRACE_FRAMES=1\`)."
    echo "Start-up runs from the exec of the program to the first presented frame (the empty window)"
    echo "and to the frame that shows the agent menu waiting for a key; both include the start-up's"
    echo "one-tick speed test. Latency runs from the moment the host takes the key from SDL to the"
    echo "first frame presented after the program read it (\"host\"), and from the script's xdotool"
    echo "call, which adds starting xdotool and the X server's delivery (an upper bound). Down moves"
    echo "the agent menu's bar; c with the simulation running at X60 swaps the page on view, a full"
    echo "redraw of the 1280x960 window. Target: one display frame, 17 ms, at the median."
    echo
    echo '```'
    cat "$work/latency"
    echo '```'
    echo
    echo "## Replay throughput and peak memory"
    echo
    echo "\`bench/replay_throughput.sh\`: vapora-replay on virtual time, as fast as the machine runs"
    echo "it: the whole program (paced model step, clock, plotting of both pages), simulated hours"
    echo "per second of real time, median of ${REPEATS:-3} runs; maximum resident set from \`/usr/bin/time -v\`."
    echo
    echo '```'
    cat "$work/replay"
    echo '```'
    echo
    echo "## The loop that never waits"
    echo
    echo "\`unpaced-loop 5\` (bench/unpaced_loop.cpp): the model step back to back for 5 s, the"
    echo "arithmetic alone (advance_uptake, every agent alone and with N2O) and the paced step as the"
    echo "main loop calls it on the unit tests' host, whose waits cost nothing."
    echo
    echo '```'
    cat "$work/unpaced"
    echo '```'
    echo
    echo "## The run recorder"
    echo
    echo "\`recorder-bench\` (bench/recorder_bench.cpp): the model step with and without the"
    echo "recorder's call at the pass end, in alternate rounds; a pass that takes a sample; then 600"
    echo "simulated minutes of three displayed series at each speed: the samples kept (one every so"
    echo "many simulated seconds after thinning), the bytes of the fixed block they use, and the CSV."
    echo
    echo '```'
    cat "$work/recorder"
    echo '```'
    echo
    echo "## Pictures against zlib at level 6"
    echo
    echo "\`bench/png_pictures.sh\`: Print Screen's pictures (the replay's shot43), encoded by the"
    echo "program and as a plain PNG of the same RGB rows, unfiltered, deflated by zlib at level 6."
    echo "The browser page's \"Save picture\" download is measured in \"The browser page\" below."
    echo
    echo '```'
    cat "$work/png"
    echo '```'
    echo
    echo "## What a save costs the running program"
    echo
    echo "\`bench/save_stall.sh\` (window program, $STALL_RUN_SECONDS s at X60 before the saves): the"
    echo "main loop's part of each save, the time until the file is complete (the saving thread's"
    echo "work), and the simulated time lost per save against an interval without saves."
    echo
    echo '```'
    cat "$work/saves"
    echo '```'
    echo
    echo "## Simulated time against real time"
    echo
    echo "\`bench/time_tracking.sh\` (window program over ${TRACKING_SDL_SECONDS} s a speed): model minutes"
    echo "and clock readout per real minute, divided by the speed factor; 1.000 is perfect tracking."
    echo
    echo '```'
    cat "$work/tracking"
    echo '```'
    echo
    echo "## The browser page"
    echo
    echo "\`bench/cpu_web.mjs\` in Debian's headless chromium: the size of what is served, the time"
    echo "from navigation to the agent menu, and the CPU of all chromium's processes over $CPU_SECONDS s in"
    echo "each state, in per cent of one core (the scheduler's count of every thread), split into the"
    echo "page's thread, the rest of the renderers, the GPU process and the browser process, with the"
    echo "page's task time, its copies to the canvas and its waits a second. Then a blank page with a"
    echo "canvas of the same size that only sets a timer and copies a small rectangle as often as the"
    echo "running page waited and copied: what chromium itself costs for that pattern. And the bytes"
    echo "of the page's \"Save picture\" download (deflated by chromium's CompressionStream) beside a"
    echo "plain PNG of the same RGB rows, unfiltered, deflated by node's zlib at level 6."
    echo
    echo '```'
    cat "$work/web"
    echo '```'
} >"$OUT"
echo "run_all: wrote $OUT in $(($(date +%s) - began)) s" >&2
