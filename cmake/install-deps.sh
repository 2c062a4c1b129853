#!/usr/bin/env bash
# Installs the Debian packages listed in the given files (default:
# debian-packages.txt) that are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
missing=()
while read -r pkg; do
  pkg="${pkg%%#*}"; pkg="$(echo "$pkg" | tr -d '[:space:]')"
  [ -z "$pkg" ] && continue
  status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < <(cat "${@:-$here/debian-packages.txt}")
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"

# Stops before anything is configured, naming what is missing, so the next
# `make` starts from the same place once the packages are there.
give_up() {
  echo >&2
  echo "Could not install the packages this build needs ($1)." >&2
  echo "Install them, then run make again:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || give_up "not root and no sudo"
  sudo="sudo"
fi
$sudo apt-get update || give_up "apt-get update failed: no network or no package source?"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" \
  || give_up "apt-get install failed"
