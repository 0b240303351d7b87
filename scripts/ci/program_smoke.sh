#!/usr/bin/env bash
# program_smoke.sh <glyphtide>
# Starts the built program headless with fresh settings folders, ends it
# with SIGTERM once its window is up, and expects exit 0 and a settings file.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
"$program" &
pid=$!
# Until the program catches SIGTERM (bit 15 of SigCgt), then a moment for
# the window to show.
for ((tries = 0; ; ++tries)); do
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null || true)
  if [[ -n $mask ]] && (((0x$mask & 0x4000) != 0)); then break; fi
  if ((tries > 1200)); then
    echo "the program did not start within a minute"
    kill -KILL "$pid"
    exit 1
  fi
  sleep 0.05
done
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
((status == 0)) || { echo "the program ended with $status after SIGTERM"; exit 1; }
settings="$XDG_CONFIG_HOME/Quorvane/Glyphtide/8.0/settings.json"
[[ -s $settings ]] || { echo "no settings file at $settings"; exit 1; }
echo "the program started, ended with 0 on SIGTERM and wrote $settings"
