#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each:
#   fuzz/run.sh [BUILD_DIR] [SECONDS]
# Fails on any crash, sanitizer report, leak or timeout; the input that caused it is
# kept in BUILD_DIR/artifacts as crash-*, leak-*, oom-* or timeout-*.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/fuzz}
seconds=${2:-20}
work=$(mktemp -d)
artifacts="$build/artifacts"
mkdir -p "$artifacts"
trap 'rm -rf "$work"' EXIT

status=0
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  cp "$here"/../examples/* "$corpus"/ 2>/dev/null || true
  if [ -d "$here/corpus" ]; then find "$here/corpus" -type f -exec cp {} "$corpus"/ \; ; fi
  echo "== $name: ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -dict="$here/sheet.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" </dev/null >"$work/$name.log" 2>&1; then
    status=1
    tail -n 40 "$work/$name.log"
  else
    grep -E "^(Done|stat::number_of_executed_units)" "$work/$name.log" || true
  fi
done
exit $status
