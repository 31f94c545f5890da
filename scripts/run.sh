#!/usr/bin/env bash
# Starts the suite; on a machine without an X display it runs it under Xvfb.
set -euo pipefail
program=$1; shift || true
if [[ -n "${DISPLAY:-}" || "${VELMO_DISPLAY:-}" == "headless" ]]; then
  exec "$program" "$@"
fi
echo "run: no X display; starting under Xvfb (screen 1920x1080)" >&2
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$@"
