#!/bin/sh
# Installs the build to a temporary prefix, validates the desktop file,
# checks the icons, the data folder, its help pages and the manual, then runs the installed program
# twice with fresh XDG folders: each run ends on SIGTERM with 0 and counts
# itself in settings.json.
#   install_check.sh <cmake> <build folder> <desktop-file-validate>
set -eu
cmake=$1 build=$2 validate=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
"$validate" "$work/prefix/share/applications/Quorvane.Glyphtide.8.desktop"
for size in 16 24 32 48 64 128 256; do
  icon="$work/prefix/share/icons/hicolor/${size}x${size}/apps/Quorvane.Glyphtide.8.png"
  /usr/bin/python3 -c "import sys; from PIL import Image; im = Image.open(sys.argv[1]); sys.exit(0 if im.size == ($size, $size) else 1)" "$icon" \
    || { echo "icon $icon is missing or not $size pixels"; exit 1; }
done
test -d "$work/prefix/share/glyphtide/Lang" || { echo "no data folder"; exit 1; }
for page in index.html step-1-empty-template.html font-setup.html naming.html style.css; do
  test -s "$work/prefix/share/glyphtide/Help/$page" || { echo "help page $page not installed"; exit 1; }
done
manual="$work/prefix/share/glyphtide/GlyphtideManual.pdf"
pdfinfo "$manual" >/dev/null 2>&1 || { echo "the user manual $manual is not installed or not a PDF"; exit 1; }
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
settings="$XDG_CONFIG_HOME/Quorvane/Glyphtide/8.0/settings.json"
for run in 1 2; do
  "$work/prefix/bin/glyphtide" &
  pid=$!
  # Until the program catches SIGTERM (bit 15 of SigCgt).
  tries=0
  while :; do
    mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null || true)
    if [ -n "$mask" ] && [ $(( 0x$mask & 0x4000 )) -ne 0 ]; then break; fi
    tries=$((tries + 1))
    if [ $tries -gt 1200 ]; then echo "the program did not start"; kill -KILL $pid; exit 1; fi
    sleep 0.05
  done
  sleep 0.5
  kill -TERM $pid
  status=0
  wait $pid || status=$?
  [ $status -eq 0 ] || { echo "run $run ended with $status"; exit 1; }
  counter=$(/usr/bin/python3 -c "import json, sys; print(json.load(open(sys.argv[1], encoding='utf-8-sig'))['RunCounter'])" "$settings")
  [ "$counter" = "$run" ] || { echo "RunCounter $counter after run $run"; exit 1; }
done
echo "installed program: desktop file valid, two runs counted"
