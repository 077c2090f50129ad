#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix (CTest's emulator).
source "$(dirname "$0")/wine-env.sh"
start_display || exit 1
[ -f "$WINEPREFIX/system.reg" ] || start_wine
exec wine "$@"
