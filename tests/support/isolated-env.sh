#!/bin/sh
# Runs one test with a home, XDG folders and a runtime folder of its own, made
# new for the run and removed after it, so nothing of the machine's user (Qt's
# file-dialog history, our settings, recovery copies, the single-instance
# socket) leaks into a test or out of it, and suites never see each other's.
set -eu
root=$(mktemp -d "${TMPDIR:-/tmp}/skribolo-test.XXXXXX")
cleanup() { rm -rf "$root"; }
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$root/runtime"
export XDG_CONFIG_DIRS=/etc/xdg
export XDG_DATA_DIRS=/usr/local/share:/usr/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
status=0
"$@" || status=$?
exit "$status"
