#!/usr/bin/env bash
# Runs the real program under Xvfb with the trayer tray: the icon docks, the welcome window opens,
# a click on the icon opens the dashboard window, which shows the cards of a fresh start once the
# first refresh has ended, and SIGTERM ends it with both files saved.
#   TraySmokeTest.sh <norvanta executable> <folder for the screenshot>
# Exit 77 (skipped) when a program it needs is missing.
set -euo pipefail
app=$1
artifacts=$2

source "$(dirname "$0")/../support/virtual-display.sh"
require_tools Xvfb trayer xdotool xwininfo dbus-daemon /usr/bin/import

show_logs() {
    echo "--- program output:"
    cat "$work/app.log" 2>/dev/null || true
}

# Prints the ids of the program's visible windows that have exactly that size.
windows_of_size() {
    local id geometry
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        geometry=$(xwininfo -id "$id")
        if grep -q "Width: $1\$" <<<"$geometry" && grep -q "Height: $2\$" <<<"$geometry"; then echo "$id"; fi
    done
}

has_window_of_size() {
    [[ -n "$(windows_of_size "$1" "$2")" ]]
}

has_no_window_of_size() {
    [[ -z "$(windows_of_size "$1" "$2")" ]]
}

tray_is_up() {
    [[ -n "$(xdotool search --name '^panel$' 2>/dev/null)" ]]
}

# The tray icon: the program's small window, reparented into the tray.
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

start_display

# A bus of our own without a StatusNotifierWatcher: the program takes the XEmbed tray.
dbus-daemon --session --print-address=1 --nofork >"$work/bus" 2>/dev/null &
pids+=($!)
wait_for "dbus-daemon" test -s "$work/bus"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --transparent true --alpha 0 --tint 0x303030 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for "the tray" tray_is_up

# A fresh user: no data folder, and a ~/.ssh/config with one concrete host, so the local machine and
# that host are watched. The host refuses at once (nothing listens on port 1), so its card shows
# the error; no key exchange happens, so ssh writes no known_hosts anywhere.
mkdir -p "$work/home/.ssh" "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime" "$work/home/.ssh"
cat >"$work/home/.ssh/config" <<'CONFIG'
Host smoke-refused
    HostName 127.0.0.1
    Port 1
    User smoke

Host *
    ServerAliveInterval 30
CONFIG
HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=xcb "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

wait_for "the tray icon to dock" docked_icon
icon=$(docked_icon)
wait_for "the welcome window (540 x 510)" has_window_of_size 540 510

xdotool mousemove --window "$icon" 10 10 click 1
wait_for "the dashboard window (400 x 560)" has_window_of_size 400 560
/usr/bin/import -display "$DISPLAY" -window root "$artifacts/tray-smoke.png"

xdotool mousemove --window "$icon" 10 10 click 1
wait_for "the dashboard window to close" has_no_window_of_size 400 560
# A right click opens it like a left one (past the guard against reopening at once).
sleep 0.4
xdotool mousemove --window "$icon" 10 10 click 3
wait_for "the dashboard window (400 x 560) from a right click" has_window_of_size 400 560
xdotool mousemove --window "$icon" 10 10 click 1
wait_for "the dashboard window to close" has_no_window_of_size 400 560

# After the first refresh both cards have a sample: the local machine's bars and the host's error.
folder="$work/data/Norvanta"
samples() {
    [[ $(grep -o lastChecked "$folder/servers.json" 2>/dev/null | wc -l) -ge 2 ]]
}
wait_for "the first refresh of both servers" samples
grep -q smoke-refused "$folder/servers.json" || fail "the configured host was not seeded"
sleep 0.4
xdotool mousemove --window "$icon" 10 10 click 1
wait_for "the dashboard window (400 x 560) with its cards" has_window_of_size 400 560
sleep 0.5 # the cards' first paint
dashboard=$(windows_of_size 400 560 | head -n 1)
/usr/bin/import -display "$DISPLAY" -window "$dashboard" "$artifacts/tray-dashboard.png"
xdotool mousemove --window "$icon" 10 10 click 1
wait_for "the dashboard window to close" has_no_window_of_size 400 560

# Only the quit itself can write the files again.
rm -f "$folder/servers.json" "$folder/settings.json"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with status $status after SIGTERM"
[[ -s "$folder/servers.json" ]] || fail "servers.json was not written at the quit"
[[ -s "$folder/settings.json" ]] || fail "settings.json was not written at the quit"
grep -q pinnedMenuBarItems "$folder/settings.json" || fail "settings.json does not hold the settings"
echo "PASS: icon $icon docked, dashboard opened with its cards, both files saved at SIGTERM;" \
    "screenshots $artifacts/tray-smoke.png, $artifacts/tray-dashboard.png"
