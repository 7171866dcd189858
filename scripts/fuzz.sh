#!/usr/bin/env bash
# Builds the fuzz preset and runs each libFuzzer harness for some minutes, a few at a time, then
# sums up per harness: executions, and every crash, leak, timeout or out-of-memory found, grouped
# by its sanitizer summary and the first frame in our code.
#
#   scripts/fuzz.sh [-m MINUTES] [-p PARALLEL] [HARNESS...]
#
# HARNESS is scene, settings, driver or archive (default: all of them); MINUTES defaults to 10 per
# harness, PARALLEL to 2. A run goes on past crashes (libFuzzer's fork mode), so one known crash
# does not hide the next. New inputs gather in build-fuzz/corpus/HARNESS (kept between runs),
# crashing inputs in build-fuzz/artifacts/HARNESS, the logs in build-fuzz/logs. Replay one input
# with: build-fuzz/fuzz/HARNESS_fuzz FILE
#
#   scripts/fuzz.sh -s HARNESS      sums up the artifacts of an earlier run, without fuzzing
#   scripts/fuzz.sh -r [HARNESS]    builds, then replays the inputs of fuzz/regressions/HARNESS
#                                   (inputs that once crashed) and says which still do
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

minutes=10
parallel=2
summary_only=0
replay=0
while getopts "m:p:sr" opt; do
  case $opt in
    m) minutes=$OPTARG ;;
    p) parallel=$OPTARG ;;
    s) summary_only=1 ;;
    r) replay=1 ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(scene settings driver archive)

declare -A target=([scene]=scene_loader_fuzz [settings]=settings_fuzz [driver]=driver_script_fuzz [archive]=archive_fuzz)
# Seeds: our own corpus first, then the game's real files of that kind.
declare -A seeds=(
  [scene]="fuzz/corpus/scene content/scenes content/templates tests/fixtures/content/scenes tests/fixtures/content/templates tests/fixtures/story/scenes"
  [settings]="fuzz/corpus/settings"
  [driver]="fuzz/corpus/driver"
  [archive]="fuzz/corpus/archive")
declare -A maxlen=([scene]=131072 [settings]=16384 [driver]=8192 [archive]=65536)
for h in "${harnesses[@]}"; do
  [[ -n ${target[$h]:-} ]] || { echo "unknown harness $h (scene, settings, driver, archive)"; exit 2; }
done

out=$root/build-fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if ((!summary_only)); then
  ./scripts/deps-clang.sh
  cmake --preset fuzz
  cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-6}"
fi
mkdir -p "$out/logs"

if ((replay)); then
  failed=0
  for h in "${harnesses[@]}"; do
    for f in fuzz/regressions/"$h"/*; do
      [[ -f $f ]] || continue
      report=$(timeout 120 "$out/fuzz/${target[$h]}" -rss_limit_mb=2048 "$f" 2>&1) && { echo "ok    $f"; continue; }
      failed=1
      what=$(grep -m1 -E '^SUMMARY: |what\(\): |runtime error: |ERROR: libFuzzer: ' <<<"$report" | sed -E 's/\/[^ ]*\/(src|fuzz)\//\1\//' || true)
      echo "CRASH $f: ${what:-exit status $?}"
    done
  done
  exit $failed
fi

run_one() {
  local h=$1 exe=$out/fuzz/${target[$1]}
  mkdir -p "$out/corpus/$h" "$out/artifacts/$h"
  echo "fuzzing $h for $minutes min"
  # shellcheck disable=SC2086
  "$exe" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time=$((minutes * 60)) -timeout=30 -rss_limit_mb=2048 -max_len="${maxlen[$h]}" \
    -dict="fuzz/dict/$h.dict" -artifact_prefix="$out/artifacts/$h/" -print_final_stats=1 \
    "$out/corpus/$h" ${seeds[$h]} >"$out/logs/$h.log" 2>&1 || true
  echo "done $h"
}

# One line per distinct finding: the sanitizer's summary and the first frame in our code.
summarise() {
  local h=$1 exe=$out/fuzz/${target[$1]} log=$out/logs/$1.log
  echo "== $h"
  if [[ -f $log ]]; then
    local last
    last=$(grep -E '^#[0-9]+:' "$log" | tail -1 || true)
    [[ -n $last ]] && echo "last status: $last"
    grep -E '^INFO: exiting|^stat::' "$log" | tail -3 || true
    # What the runs reported, by kind (an input that crashes only after others, at exit say,
    # leaves an empty artifact that replays clean; its report is only here).
    grep -oE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-z-]+|runtime error: .{0,80}' "$log" |
      sort | uniq -c | sed 's/^/reported: /' || true
  fi
  local found=0
  declare -A seen=()
  for f in "$out/artifacts/$h"/*; do
    [[ -f $f ]] || continue
    found=1
    local kind report what where
    kind=$(basename "$f" | cut -d- -f1)
    report=$(timeout 120 "$exe" -timeout=30 -rss_limit_mb=2048 "$f" 2>&1 || true)
    # Grouped by kind and place: quoted text (the number that overflowed, say) is left out.
    what=$(grep -m1 -E '^SUMMARY: |what\(\): |runtime error: |ERROR: libFuzzer: ' <<<"$report" |
           sed -E "s/ \/[^ ]*\/(src|fuzz)\// \1\//; s/'[^']*'/'...'/g; s/^ +//" || true)
    where=$(grep -m1 -E '^ *#[0-9]+ .*/(src|fuzz)/[^ ]+\.(cpp|h):[0-9]+' <<<"$report" |
            sed -E 's/.*\/((src|fuzz)\/[^ ]+\.(cpp|h):[0-9]+).*/\1/' || true)
    local key="$kind | ${what:-no report on replay} | ${where:-?}"
    seen[$key]="${seen[$key]:-} $(basename "$f")"
  done
  ((found)) || { echo "no crash, leak, timeout or out-of-memory"; return; }
  for key in "${!seen[@]}"; do
    local files=(${seen[$key]})
    echo "- $key (${#files[@]} inputs, e.g. $out/artifacts/$h/${files[0]})"
  done
}

if ((!summary_only)); then
  running=0
  for h in "${harnesses[@]}"; do
    run_one "$h" &
    running=$((running + 1))
    if ((running >= parallel)); then
      wait -n
      running=$((running - 1))
    fi
  done
  wait
fi
for h in "${harnesses[@]}"; do summarise "$h"; done | tee "$out/logs/summary.txt"
