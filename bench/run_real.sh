#!/bin/bash
# Runs the real-library benchmarks under a private Xvfb and prints their
# medians: start-up to the first presented frame, and the present-paced
# battle frame (frame rate held, median and p99 frame time).
#
#   bash bench/run_real.sh <build-dir> [repetitions]
#
# Targets: start-up <= 300 ms; 60 frames/s with p99 <= 17.5 ms. Run it on
# a quiet machine: other load shows up directly in the frame times.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/window/lib.sh"
BUILD=$(cd "${1:?usage: run_real.sh <build-dir> [repetitions]}" && pwd)
REPS=${2:-9}
win_require_tools
for b in bench_real_startup bench_real_frame; do
    [ -x "$BUILD/$b" ] || win_fail "no $BUILD/$b (is Google Benchmark installed? build it first)"
done
[ -d "$BUILD/media" ] || win_fail "no $BUILD/media (build the media target first)"
win_tmpdir
win_start_xvfb 1024x768x24
export SDL_AUDIODRIVER=dummy

"$BUILD/bench_real_startup" --benchmark_repetitions="$REPS" \
    --benchmark_format=csv >"$WIN_TMP/startup.csv" 2>"$WIN_TMP/startup.err" ||
    { cat "$WIN_TMP/startup.err"; win_fail "bench_real_startup failed"; }
"$BUILD/bench_real_frame" --benchmark_repetitions="$REPS" \
    --benchmark_format=csv >"$WIN_TMP/frame.csv" 2>"$WIN_TMP/frame.err" ||
    { cat "$WIN_TMP/frame.err"; win_fail "bench_real_frame failed"; }

# The median rows of the CSV output; counters are columns after the fixed ones.
median() {  # file column-name
    awk -F, -v col="$2" '
        NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); if (h == col) c = i }; next }
        $1 ~ /_median"?$/ && c { print $c }' "$1"
}
echo "start-up to first frame, median of $REPS: $(median "$WIN_TMP/startup.csv" real_time) ms (target <= 300)"
echo "paced battle frame, median of $REPS runs of 600 frames:"
echo "  frame time $(median "$WIN_TMP/frame.csv" real_time) ms," \
     "fps $(median "$WIN_TMP/frame.csv" fps)," \
     "p50 $(median "$WIN_TMP/frame.csv" p50_ms) ms," \
     "p99 $(median "$WIN_TMP/frame.csv" p99_ms) ms (target <= 17.5)," \
     "max $(median "$WIN_TMP/frame.csv" max_ms) ms"
echo "load average during the run: $(cut -d' ' -f1-3 /proc/loadavg)"
