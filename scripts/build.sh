# Sourced: installs what is missing, prepares Wine (while the build runs) and builds.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh
source scripts/wine-env.sh
prepare_prefix &
prefix_job=$!
# A build folder configured with another compiler than the toolchain file
# names now (the posix-thread one, before) is configured afresh.
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER \(.*\))$/\1/p' cmake/mingw-i686.cmake)
if [ ! -f build/build.ninja ]; then
  cmake --preset default >/dev/null
elif ! grep -qs "/$compiler\"" build/CMakeFiles/*/CMakeCXXCompiler.cmake; then
  cmake --preset default --fresh >/dev/null
fi
cmake --build --preset default -j2
wait $prefix_job
