# Sourced: installs what is missing, prepares Wine and a display, and builds.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh
source scripts/wine-env.sh
[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default -j2
