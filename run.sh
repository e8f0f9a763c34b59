#!/usr/bin/env bash
# Set-up, build and start the workbench. Arguments are profile files to open; relative names
# are taken from the folder the script is started in, which stays the program's current
# folder (the program finds its help pages and the line table itself).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup-deps.sh" run build
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
  echo "No display found. Start the workbench under a virtual display with:"
  echo "  xvfb-run -a -s '-screen 0 1600x1000x24' $root/run.sh $*"
  exit 1
fi
exec "$root/build/src/app/rprofile" "$@"
