#!/usr/bin/env bash
# Runs a Windows program under Wine on a virtual X display of its own, in the Wine
# prefix WINEPREFIX, and waits for that prefix's Wine server to end, so that the next
# program there starts a desktop on its own display.
#   under_xvfb.sh WINE WINEPREFIX PROGRAM [ARGUMENT...]
set -uo pipefail
wine=$1
# Wine's menu builder off: no Talvex.desktop in this machine's menus.
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
shift 2
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" "$wine" "$@"
status=$?
"$(dirname "$wine")/wineserver" -w 2>/dev/null || true
exit "$status"
