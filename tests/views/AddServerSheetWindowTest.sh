#!/usr/bin/env bash
# Runs the add-server sheet's real-window test on a virtual X display, bare or under the openbox
# window manager, and saves a screenshot of the display.
#   AddServerSheetWindowTest.sh <test executable> bare|openbox <screenshot path>
# Exit 77 (skipped) when a program it needs is missing.
set -euo pipefail
test_binary=$1
mode=$2
screenshot=$3

tools=(Xvfb xdotool xprop)
[[ $mode == openbox ]] && tools+=(openbox)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for <what> <command...>: polls for up to 20 seconds.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    echo "FAIL: timed out waiting for $what"
    exit 1
}

wm_is_up() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for "Xvfb" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"

if [[ $mode == openbox ]]; then
    HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for "openbox" wm_is_up
fi

mkdir -p "$(dirname "$screenshot")"
NORVANTA_SCREENSHOT="$screenshot" QT_QPA_PLATFORM=xcb "$test_binary"
