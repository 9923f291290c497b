#!/bin/sh
# Pace of the real game: starts darkmaze under a private Xvfb display (silent audio driver), lets
# it run on its title for a while, ends it with SIGTERM (which the game turns into its normal
# exit) and reads the "presented N frames in T s" line the kit writes to Log.txt at shut-down.
# The goal: 60 presentations a second, within 0.5%.
#   bench/pace.sh GAME DATA_DIR [SECONDS]   (exit code 1 when the goal is missed)
set -eu

game=$1
data=$2
seconds=${3:-12}

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The game reads its data from the working directory and writes Log.txt there.
for folder in Image Music パズル; do ln -s "$data/$folder" "$work/$folder"; done

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
xvfb_pid=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then echo "pace: Xvfb did not start" >&2; cat "$work/xvfb.txt" >&2; exit 1; fi
    sleep 0.1
done
display=:$(cat "$work/display")

# A lock folder of its own, so a copy of the game running elsewhere does not hold its lock.
(cd "$work" && DISPLAY=$display SDL_AUDIODRIVER=dummy DARKMAZE_LOCK_DIR=$work exec "$game") &
game_pid=$!
sleep "$seconds"
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
if [ "$status" -ne 0 ]; then echo "pace: the game exited with $status" >&2; cat "$work/Log.txt" >&2; exit 1; fi

line=$(grep 'presented [0-9]* frames in' "$work/Log.txt" || true)
if [ -z "$line" ]; then echo "pace: no presentation count in Log.txt" >&2; cat "$work/Log.txt" >&2; exit 1; fi
echo "$line" | awk '{
    for (i = 1; i <= NF; ++i) if ($i == "presented") { frames = $(i + 1); secs = $(i + 4) }
    rate = frames / secs
    off = (rate - 60) / 60 * 100
    if (off < 0) off = -off
    met = off < 0.5
    printf "pace: %d presentations in %s s\n", frames, secs
    printf "%-34s %10.3f %-3s | floor %10.3f %-3s (%s) | ratio %7.4f | goal %s: %s\n", \
        "pace, presentations a second", rate, "/s", 60, "/s", "the pace asked for", rate / 60, \
        "within 0.5% of 60", met ? "met" : "MISSED"
    exit met ? 0 : 1
}'
