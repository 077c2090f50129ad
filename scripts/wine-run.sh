#!/usr/bin/env bash
# Runs a Windows program under Wine in a sandbox of its own (CTest's emulator):
# tests run side by side and never see each other's windows, input or files.
# The program runs from a private folder holding links to the files of its own
# folder, so what a test writes beside its program stays its own.
#
#   scripts/wine-run.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
trap close_sandbox EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
open_sandbox || exit 1
program=$(realpath "$1")
shift
mkdir "$SANDBOX/program"
find "$(dirname "$program")" -maxdepth 1 -type f -exec ln -t "$SANDBOX/program" {} + || exit 1
# In the background, so that a signal reaches the traps at once.
wine "$SANDBOX/program/$(basename "$program")" "$@" &
wait $!
