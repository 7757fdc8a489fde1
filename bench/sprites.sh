#!/usr/bin/env bash
# How many moving 32x32 sprites hold 60 frames per second: the runner's
# bench/sprites game beside the same scene in LOVE (bench/love_sprites), on
# the same display (an Xvfb server when there is none) and the same Mesa.
# Usage: bench/sprites.sh [seconds per measurement]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_RUN="${1:-3}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT

if [ -z "${DISPLAY:-}" ]; then
  Xvfb :93 -screen 0 1024x768x24 >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=:93
  sleep 1
fi

build/bin/ludora pack bench/sprites -o "$WORK/game" >/dev/null

runner_fps() {
  rm -f "$WORK/fps.txt"
  (cd "$WORK" && LUDORA_FAST=1 ./game "$1" "$SECONDS_PER_RUN" >/dev/null 2>&1) || true
  sed -n 's/.*fps=\([0-9.]*\).*/\1/p' "$WORK/fps.txt"
}

love_fps() {
  love bench/love_sprites "$1" "$SECONDS_PER_RUN" 2>/dev/null | sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}

# The largest count (to 50 sprites) whose frames per second stay at 60 or more.
search() {
  local measure="$1" lo=50 hi=100 fps
  while :; do
    fps="$($measure "$hi")"
    echo "  $measure $hi: $fps fps" >&2
    if awk "BEGIN{exit !($fps >= 60)}"; then lo=$hi; hi=$((hi * 2)); else break; fi
  done
  while [ $((hi - lo)) -gt 50 ]; do
    local mid=$(((lo + hi) / 2))
    fps="$($measure "$mid")"
    echo "  $measure $mid: $fps fps" >&2
    if awk "BEGIN{exit !($fps >= 60)}"; then lo=$mid; else hi=$mid; fi
  done
  echo "$lo"
}

echo "runner: $(search runner_fps) sprites at 60 fps"
if command -v love >/dev/null; then
  echo "love:   $(search love_fps) sprites at 60 fps"
else
  echo "love:   not installed (apt-get install love)"
fi
