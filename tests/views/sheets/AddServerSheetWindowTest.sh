#!/usr/bin/env bash
# Runs the add-server sheet's real-window test on a virtual X display, bare or under the openbox
# window manager, and saves a screenshot of the display.
#   AddServerSheetWindowTest.sh <test executable> bare|openbox <screenshot path>
# Exit 77 (skipped) when a program it needs is missing.
set -euo pipefail
test_binary=$1
mode=$2
screenshot=$3

source "$(dirname "$0")/../../support/virtual-display.sh"
tools=(Xvfb xdotool xprop)
[[ $mode == openbox ]] && tools+=(openbox)
require_tools "${tools[@]}"

wm_is_up() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

start_display

if [[ $mode == openbox ]]; then
    HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for "openbox" wm_is_up
fi

mkdir -p "$(dirname "$screenshot")"
NORVANTA_SCREENSHOT="$screenshot" QT_QPA_PLATFORM=xcb "$test_binary"
