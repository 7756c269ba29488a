# Sourced by the real-window test scripts: a work folder removed at exit together with the processes
# the script started (their ids in `pids`), a poll helper, a check for the programs a script needs
# and a virtual X display. A script may define `show_logs` to print what explains a failure.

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
    if declare -F show_logs >/dev/null; then show_logs; fi
    exit 1
}

# wait_for <what> <command...>: polls for up to 60 seconds (a loaded machine starts X programs slowly).
wait_for() {
    local what=$1
    shift
    for _ in $(seq 600); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    fail "timed out waiting for $what"
}

# require_tools <program...>: exit 77 (skipped) when one is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is missing (scripts/install-deps.sh --test installs it)"
            exit 77
        fi
    done
}

# Starts Xvfb on a free display and exports DISPLAY.
start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for "Xvfb" test -s "$work/display"
    export DISPLAY=":$(cat "$work/display")"
}
