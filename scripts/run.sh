#!/usr/bin/env bash
# Installs what is missing, builds Lumaro and starts the editor. Arguments are
# passed on (image files to open, --uninstall, ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "lumaro: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Start it from a desktop session, or under a virtual display: xvfb-run -s '-screen 0 1920x1080x24' build/src/app/lumaro" >&2
  exit 1
fi
exec "$root/build/src/app/lumaro" "$@"
