#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UBSan in a separate
# build folder (build-fuzz) and runs each from its seed corpus (fuzz/corpus/<name>).
#   scripts/fuzz.sh                 each target briefly (FUZZ_SECONDS, default 12), as CI does
#   scripts/fuzz.sh --long MINUTES  a longer campaign: each target MINUTES minutes, one after
#                                   the other; prints the executions reached per target
#   FUZZ_TARGETS="a b"              only these targets (names without the fuzz_ prefix)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-12}
JOBS=${FUZZ_JOBS:-2}
if [ "${1:-}" = "--long" ]; then
  SECONDS_PER_TARGET=$(( ${2:?--long needs a number of minutes} * 60 ))
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DCLUB_FUZZ=ON -DCLUB_BUILD_GUI=OFF -DCLUB_BUILD_BENCH=OFF >/dev/null

# name and longest input; the file parsers get room for their seed files.
declare -A max_len=(
  [frame_receiver]=400 [wire_receiver]=400 [hex_to_bin]=400 [device_link]=400 [newer_devices]=400
  [older_devices]=400 [newer_answers]=400 [older_answers]=400
  [xlsx_reader]=65536 [coordinate]=200 [udl]=4096 [ini]=4096 [devsim_control]=2048 [race_option]=200
  [backup_check]=32768
)
names=(${FUZZ_TARGETS:-frame_receiver wire_receiver hex_to_bin device_link newer_devices older_devices
  newer_answers older_answers xlsx_reader coordinate udl ini devsim_control race_option backup_check})
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$BUILD_DIR" --target "${targets[@]}" -j"$JOBS"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
for n in "${names[@]}"; do
  t="fuzz_$n"
  seeds="fuzz/corpus/$n"
  work="$BUILD_DIR/corpus/$n"
  mkdir -p "$work"
  log="$BUILD_DIR/$t.log"
  echo "== $t for ${SECONDS_PER_TARGET}s"
  # A finding leaves its input as crash-*/leak-*/timeout-*/oom-* in $BUILD_DIR.
  if ! "$BUILD_DIR/bin/$t" -max_total_time="$SECONDS_PER_TARGET" -max_len="${max_len[$n]:-400}" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$BUILD_DIR/" -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $t failed (full log: $log)" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" || true
done
echo "fuzz targets ran clean"
