#!/bin/bash
# Runs the real-library benchmarks under a private Xvfb and prints their
# medians: start-up to the first presented frame, and the present-paced
# battle frame (frame rate held, median and p99 frame time), and the memory
# held in a battle against the floor of bare SDL holding the same media.
#
#   bash bench/run_real.sh <build-dir> [repetitions] [memory-runs]
#
# Targets: start-up <= 300 ms; 60 frames/s with p99 <= 17.5 ms; battle RSS
# within 5% of the floor. Run it on a quiet machine: other load shows up
# directly in the frame times.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/window/lib.sh"
BUILD=$(cd "${1:?usage: run_real.sh <build-dir> [repetitions]}" && pwd)
REPS=${2:-9}
MEM_RUNS=${3:-5}
win_require_tools
for b in bench_real_startup bench_real_frame bench_real_floor; do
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

# Memory: what start-up leaves behind depends on how the decoding threads
# happened to run, so each run is a fresh process, the game's battle and the
# floor in turn.
for i in $(seq 1 "$MEM_RUNS"); do
    for b in frame floor; do
        "$BUILD/bench_real_$b" --benchmark_format=csv >"$WIN_TMP/mem_$b.$i.csv" 2>"$WIN_TMP/mem.err" ||
            { cat "$WIN_TMP/mem.err"; win_fail "bench_real_$b failed"; }
    done
done

# A column of the CSV output's rows whose name matches a pattern; counters
# are columns after the fixed ones.
column() {  # file column-name row-pattern
    awk -F, -v col="$2" -v row="$3" '
        NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); if (h == col) c = i }; next }
        $1 ~ row && c { print $c }' "$1"
}
# The median rows of a run with repetitions.
median() {  # file column-name
    column "$1" "$2" '_median"?$'
}
# The median of a column over the single-run files of one program.
median_of_runs() {  # file-prefix column-name
    for f in "$1".*.csv; do column "$f" "$2" .; done | sort -g |
        awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
echo "start-up to first frame, median of $REPS: $(median "$WIN_TMP/startup.csv" real_time) ms (target <= 300)"
echo "paced battle frame, median of $REPS runs of 600 frames:"
echo "  frame time $(median "$WIN_TMP/frame.csv" real_time) ms," \
     "fps $(median "$WIN_TMP/frame.csv" fps)," \
     "p50 $(median "$WIN_TMP/frame.csv" p50_ms) ms," \
     "p99 $(median "$WIN_TMP/frame.csv" p99_ms) ms (target <= 17.5)," \
     "max $(median "$WIN_TMP/frame.csv" max_ms) ms"
game_rss=$(median_of_runs "$WIN_TMP/mem_frame" rss_mib)
floor_rss=$(median_of_runs "$WIN_TMP/mem_floor" rss_mib)
echo "resident memory after 600 battle frames, median of $MEM_RUNS fresh runs:" \
     "game $game_rss MiB, floor (bare SDL, every picture uploaded, every sound decoded) $floor_rss MiB," \
     "$(awk -v g="$game_rss" -v f="$floor_rss" 'BEGIN { printf "%+.1f%%", (g / f - 1) * 100 }') (target <= +5%)"
echo "load average during the run: $(cut -d' ' -f1-3 /proc/loadavg)"
