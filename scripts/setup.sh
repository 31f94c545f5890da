#!/usr/bin/env bash
# Installs the Debian packages listed in deps/debian.txt that are missing.
# As root it runs apt-get itself (one update first); otherwise it prints the command to run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/deps/debian.txt" | awk 'NF {print $1}')
# One question to the package database for the whole list: asking per package cost seconds.
mapfile -t installed < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null |
  awk '$1 == "ii" {print $2}' | sed 's/:.*//')
missing=()
for pkg in "${wanted[@]}"; do
  found=0
  for have in "${installed[@]}"; do
    [[ "$have" == "$pkg" ]] && { found=1; break; }
  done
  [[ $found -eq 1 ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
if [[ $(id -u) -eq 0 ]]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "setup: missing packages; run:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
