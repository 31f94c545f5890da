#!/usr/bin/env bash
# Prints what `make test` costs CI: a fresh clone of this checkout's HEAD, an empty compiler cache,
# the CPU-minutes (user + sys of the whole make) and the wall time.
#
#   tools/ci_cost.sh [--cores 0,1] [--jobs N] [--keep]
#
# --cores pins the run to those CPUs (taskset), as on a 2-core CI machine; --jobs is make's JOBS
# (default: the number of pinned cores, else nproc); --keep leaves the clone for a look at its
# build logs (.ninja_log of each build folder).
set -euo pipefail
cores=""
jobs=""
keep=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--cores LIST] [--jobs N] [--keep]" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/velmo-ci-cost.XXXXXX")
cleanup() { [[ $keep -eq 1 ]] && echo "clone kept in $work" || rm -rf "$work"; }
trap cleanup EXIT
git clone -q "$here" "$work/clone"
mkdir -p "$work/ccache"
pin=()
if [[ -n "$cores" ]]; then
  pin=(taskset -c "$cores")
  [[ -z "$jobs" ]] && jobs=$(awk -F, '{print NF}' <<<"$cores")
fi
[[ -z "$jobs" ]] && jobs=$(nproc)
echo "ci-cost: make test JOBS=$jobs${cores:+ on cores $cores}, empty compiler cache, in $work/clone"
status=0
# An empty cache of its own: every compile is a miss, as on a new CI machine.
(cd "$work/clone" && CCACHE_DIR="$work/ccache" "${pin[@]}" /usr/bin/time -f '%e %U %S' \
  -o "$work/time" make test JOBS="$jobs" >"$work/make.log" 2>&1) || status=$?
tail -n 5 "$work/make.log"
read -r wall user sys < <(tail -n 1 "$work/time")
awk -v w="$wall" -v u="$user" -v s="$sys" -v st="$status" 'BEGIN {
  printf "ci-cost: %.1f CPU-minutes (user %.0f s + sys %.0f s), %.1f minutes wall, make exit %d\n",
    (u + s) / 60, u, s, w / 60, st }'
exit "$status"
