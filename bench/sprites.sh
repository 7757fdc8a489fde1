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

median() { sort -n | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }

# For each count of a ladder, both programs alternately, three times; the
# median of each side. The figure is the largest count whose median stays at
# 60 frames per second or more (the display server and the software
# rasteriser make single runs noisy).
LADDER="${LADDER:-1000 1400 1800 2000 2200 2400 2600 2800 3000 3400}"
best_runner=0
best_love=0
for n in $LADDER; do
  r=""
  l=""
  for rep in 1 2 3; do
    r="$r $(runner_fps "$n")"
    if command -v love >/dev/null; then l="$l $(love_fps "$n")"; fi
  done
  rm="$(echo $r | tr ' ' '\n' | median)"
  lm="$( [ -n "$l" ] && echo $l | tr ' ' '\n' | median || echo 0)"
  echo "  $n sprites: runner$r -> $rm fps; love$l -> $lm fps" >&2
  awk "BEGIN{exit !($rm >= 60)}" && best_runner=$n
  awk "BEGIN{exit !($lm >= 60)}" && best_love=$n
done
echo "runner: $best_runner sprites at 60 fps"
if command -v love >/dev/null; then
  echo "love:   $best_love sprites at 60 fps"
else
  echo "love:   not installed (apt-get install love)"
fi
