#!/usr/bin/env bash
# Under a window manager (openbox) on Xvfb with the trayer tray: while the welcome window has the
# keyboard focus, one click on the tray icon opens the dashboard at once. The tray belongs to
# another program, so the click may make this one inactive before it arrives.
#   WindowManagerClickTest.sh <norvanta executable>
# Exit 77 (skipped) when a program it needs is missing.
set -euo pipefail
app=$1

for tool in Xvfb openbox trayer xdotool xwininfo dbus-daemon; do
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

fail() {
    echo "FAIL: $*"
    echo "--- program output:"; cat "$work/app.log" 2>/dev/null || true
    exit 1
}

# wait_for <seconds> <what> <command...>
wait_for() {
    local seconds=$1 what=$2
    shift 2
    for _ in $(seq $((seconds * 10))); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}

windows_of_size() {
    local id geometry
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        geometry=$(xwininfo -id "$id")
        if grep -q "Width: $1\$" <<<"$geometry" && grep -q "Height: $2\$" <<<"$geometry"; then echo "$id"; fi
    done
}

has_window_of_size() { [[ -n "$(windows_of_size "$1" "$2")" ]]; }
has_no_window_of_size() { [[ -z "$(windows_of_size "$1" "$2")" ]]; }
tray_is_up() { [[ -n "$(xdotool search --name '^panel$' 2>/dev/null)" ]]; }
focused_is() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]; }

docked_icon() {
    local id tree
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        tree=$(xwininfo -id "$id" -tree)
        if grep -q -E "Width: ([0-9]|[1-4][0-9])\$" <(xwininfo -id "$id") && ! grep -q "Parent window id: .*(the root window)" <<<"$tree"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 "Xvfb" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"

dbus-daemon --session --print-address=1 --nofork >"$work/bus" 2>/dev/null &
pids+=($!)
wait_for 20 "dbus-daemon" test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

mkdir -p "$work/home" "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5
trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --transparent true --alpha 0 --tint 0x303030 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 20 "the tray" tray_is_up

HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=xcb "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

wait_for 20 "the tray icon to dock" docked_icon >/dev/null
icon=$(docked_icon)
wait_for 20 "the welcome window (540 x 510)" has_window_of_size 540 510
welcome=$(windows_of_size 540 510 | head -n 1)
xdotool windowactivate "$welcome" 2>/dev/null || xdotool windowfocus "$welcome"
wait_for 5 "the welcome window to have the focus" focused_is "$welcome"
sleep 0.5

# One click, well within the time a user waits.
xdotool mousemove --window "$icon" 10 10 click 1
wait_for 2 "the dashboard window (400 x 560) after one click" has_window_of_size 400 560
echo "PASS: one click on the icon opened the dashboard while the welcome window had the focus"
