#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds, and runs the main job
# ./build.sh test  installs what is missing, builds, and runs the tests
# Internal modes used by .ci/run: sanitize (tests under ASan and UBSan),
# fuzz SECONDS, bench-smoke, regen-check.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libxerces-c-dev libcli11-dev nlohmann-json3-dev
          libeigen3-dev libgeos-dev librapidcheck-dev libcgal-dev)
fuzz_packages=(clang-14 libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "build.sh: installing ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

mode=${1:-}
case "$mode" in
  run)
    install_missing "${packages[@]}"
    configure_and_build build
    build/bin/planora list
    exec build/bin/planora open samples/two_storey_building.ifc
    ;;
  test)
    install_missing "${packages[@]}"
    configure_and_build build
    ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  sanitize)
    install_missing "${packages[@]}"
    configure_and_build build-san -DPL_SANITIZE=ON -DPL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-san --output-on-failure -j "$jobs"
    ;;
  regen-check)
    # The generated sources must be what the generators make of the schema
    # and of the published code-page files.
    schema=../shared/express/IFC2X2_FINAL.exp
    codepages=../shared/codepages
    install_missing "${packages[@]}"
    cmake -S . -B build -G Ninja >/dev/null
    if [ -f "$schema" ]; then
      cmake --build build -j "$jobs" --target exprgen
      build/bin/exprgen --schema "$schema" --family all --out . --check
      echo "build.sh: generated sources match $schema" >&2
    else
      echo "build.sh: $schema is absent; regeneration check of the schema binding skipped" >&2
    fi
    if [ -d "$codepages" ]; then
      cmake --build build -j "$jobs" --target cpgen
      build/bin/cpgen --codepages "$codepages" --out . --check
      echo "build.sh: code-page tables match $codepages" >&2
    else
      echo "build.sh: $codepages is absent; regeneration check of the code-page tables skipped" >&2
    fi
    ;;
  fuzz)
    # ./build.sh fuzz SECONDS: the parser fuzzer from the committed seed
    # corpus; a crash, a leak or a hang (a unit slower than 10 s) fails.
    seconds=${2:-60}
    install_missing "${packages[@]}" "${fuzz_packages[@]}"
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DPL_FUZZ=ON -DPL_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j "$jobs" --target fuzz_parser
    rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      build-fuzz/bin/fuzz_parser -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 build-fuzz/corpus fuzz/corpus
    ;;
  bench-smoke)
    install_missing "${packages[@]}"
    configure_and_build build
    build/bin/bench_parse --smoke --dir build
    build/bin/bench_read --smoke --dir build
    build/bin/bench_swap --smoke
    build/bin/bench_host_read --smoke --dir build
    build/bin/bench_brep --smoke
    build/bin/bench_properties --smoke --dir build
    ;;
  *)
    echo "usage: ./build.sh run|test" >&2
    exit 2
    ;;
esac
