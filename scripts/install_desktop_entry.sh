#!/usr/bin/env bash
# Installs the desktop entry of the application, so that the system opens "brenvik:" and "brenvik-business:"
# links with it, and makes it their handler when xdg-mime is there. Running it again changes nothing.
#
#   scripts/install_desktop_entry.sh [PROGRAM]
#
# PROGRAM defaults to the program of the build folder ($BUILD_DIR or build/). The entry goes to
# ${XDG_DATA_HOME:-~/.local/share}/applications/brenvik-business.desktop.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-${BUILD_DIR:-$root/build}/brenvik_business/brenvik_business}"
template="$root/brenvik_business/linux/brenvik-business.desktop.in"
name="brenvik-business.desktop"

if [[ ! -x "$program" || -d "$program" ]]; then
  echo "install_desktop_entry: no program at $program (build it first, or name it)" >&2
  exit 1
fi
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
if [[ "$program" == *$'\n'* || "$program" == *$'\r'* ]]; then
  echo "install_desktop_entry: the program's path holds a line break" >&2
  exit 1
fi

# "&" in a replacement is only itself (bash 5.2 reads it as the match otherwise).
shopt -u patsub_replacement 2>/dev/null || true
# The Exec key: the path in double quotes with ", `, $ and \ escaped, then every \ doubled once more (the
# value is an escaped string itself) and % written %%.
exec_path="$program"
exec_path="${exec_path//\\/\\\\}"
exec_path="${exec_path//\"/\\\"}"
exec_path="${exec_path//\`/\\\`}"
exec_path="${exec_path//\$/\\\$}"
exec_path="${exec_path//\\/\\\\}"
exec_path="${exec_path//%/%%}"
entry="$(<"$template")"
entry="${entry//@EXEC@/\"$exec_path\"}"

applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
target="$applications/$name"
if [[ ! -f "$target" ]] || [[ "$(<"$target")" != "$entry" ]]; then
  staged="$(mktemp "$applications/.$name.XXXXXX")"
  printf '%s\n' "$entry" >"$staged"
  chmod 644 "$staged"
  mv -f "$staged" "$target"
fi

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$applications" || true
fi
if command -v xdg-mime >/dev/null 2>&1; then
  for scheme in brenvik brenvik-business; do
    if [[ "$(xdg-mime query default "x-scheme-handler/$scheme" 2>/dev/null || true)" != "$name" ]]; then
      xdg-mime default "$name" "x-scheme-handler/$scheme"
    fi
  done
else
  echo "install_desktop_entry: xdg-mime not found; the entry is installed, the link schemes are not registered" >&2
fi
echo "$target"
