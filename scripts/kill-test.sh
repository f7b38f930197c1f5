#!/usr/bin/env bash
# The long kill test: every write path of the club program killed (SIGKILL) KILLS_PER_PATH
# times (default 50) on a club of KILLTEST_ROWS pigeons and entries (default 20,000), each
# kill checked for a club exactly as before or exactly as after, nothing left behind.
# CI runs the short version (3 kills on 2,000 rows) as part of ctest (label killtest).
#   scripts/kill-test.sh [KILLS_PER_PATH]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake --build "$build" -j2 --target kill_test kill_child
export KILLTEST_KILLS="${1:-50}"
export KILLTEST_ROWS="${KILLTEST_ROWS:-20000}"
export QT_QPA_PLATFORM=offscreen
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
start=$(date +%s)
"$build/bin/kill_test"
echo "kill test: $KILLTEST_KILLS kills per path on $KILLTEST_ROWS rows in $(( $(date +%s) - start )) s (load $(cut -d' ' -f1-3 /proc/loadavg))"
