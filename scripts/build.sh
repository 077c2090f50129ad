# Sourced: installs what is missing, prepares Wine (while the build runs) and builds.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh
source scripts/wine-env.sh
prepare_prefix &
prefix_job=$!
[ -f build/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default -j2
wait $prefix_job
