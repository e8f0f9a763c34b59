#!/usr/bin/env bash
# Set-up, build and start the workbench. Arguments are profile files to open.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
  echo "No display found. Start the workbench under a virtual display with:"
  echo "  xvfb-run -a -s '-screen 0 1600x1000x24' $root/run.sh $*"
  exit 1
fi
# The program looks for system/lineall.dbf in the current folder: start it from data/.
cd "$root/data"
exec "$root/build/src/app/rprofile" "$@"
