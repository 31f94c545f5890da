#!/usr/bin/env bash
# Starts the suite; on a machine without an X display it runs it under Xvfb.
# A stop asked for with Ctrl-C or TERM is a normal end of `make run`, not a failed recipe.
set -euo pipefail
program=$1; shift || true
command=("$program" "$@")
if [[ -z "${DISPLAY:-}" && "${VELMO_DISPLAY:-}" != "headless" ]]; then
  echo "run: no X display; starting under Xvfb (screen 1920x1080)" >&2
  command=(xvfb-run -a -s "-screen 0 1920x1080x24" "${command[@]}")
fi
"${command[@]}" &
child=$!
stopping=0
trap 'stopping=1; kill -TERM "$child" 2>/dev/null || true' INT TERM
status=0
while :; do
  wait "$child" && status=0 || status=$?
  kill -0 "$child" 2>/dev/null || break
done
if [[ $stopping -eq 1 || $status -eq 130 || $status -eq 143 ]]; then
  exit 0
fi
exit "$status"
