#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds, and runs the main job
# ./build.sh test  installs what is missing, builds, and runs the tests
# Internal modes used by .ci/run: sanitize (tests under ASan and UBSan),
# fuzz SECONDS [TARGET], bench-smoke, regen-check, release (a fresh clone's
# Release build).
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
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "build.sh: ${missing[*]} must be installed; run as root:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 2
    fi
    sudo=sudo
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# The lines of one block of planora's summary (elements:, objects by kind:),
# without their indent.
summary_block() {
  awk -v head="$2:" '$0 == head { on = 1; next } /^[^ ]/ { on = 0 } on { sub(/^ +/, ""); print }' "$1"
}

# The host kinds a save reported as not exported, with their counts: "The
# export of slabs is not built yet: 20 not exported." gives "slab 20".
not_exported() {
  sed -n 's/^Warning: The export of \(.*\) is not built yet: \([0-9]*\) not exported\.$/\1 \2/p' "$1" |
    sed 's/ and lamps / /; s/^\([a-z]*\)s /\1 /'
}

# What of the first summary the re-import of its save must show: every
# element the save exported, of each kind the count less what was not.
expected_again() {
  awk 'FILENAME == ARGV[1] { missing[$1] = $2; next } { n = $2 - missing[$1]; if (n > 0) print $1, n }' \
    <(not_exported "$2") <(summary_block "$1" elements)
}

# The entity and GlobalId of each root of a file that stands for an element,
# an opening, a grid or the spatial structure: relations, property and
# quantity sets, styles and type properties, which a save writes anew, left
# out.
root_ids() {
  build/bin/p21tool ids "$1" 2>/dev/null |
    grep -Ev '^(IFCREL[A-Z]*|IFCPROPERTYSET|IFCELEMENTQUANTITY|IFC[A-Z]*STYLE|IFC[A-Z]*PROPERTIES) ' ||
    true
}

# The expected counts of a round trip with the gaps of samples/round_trip_gaps.txt
# ("NAME KIND COUNT WHY": the re-import of NAME holds COUNT of KIND where the
# save exported more) taken where the re-import shows them, each said on
# stderr; the full count is taken as well, so that a mended gap passes.
known_gaps() {
  awk -v name="$1" -v gaps=samples/round_trip_gaps.txt -v again_file="$3" '
    FILENAME == gaps {
      if ($1 == name) { kind = $2; count[kind] = $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); why[kind] = $0 }
      next
    }
    FILENAME == again_file { again[$1] = $2; next }
    {
      if (($1 in count) && again[$1] == count[$1] && $2 != count[$1]) {
        printf "build.sh: %s: known gap: %s %s, not %s: %s\n", name, $1, count[$1], $2, why[$1] > "/dev/stderr"
        $2 = count[$1]
      }
      print
    }' samples/round_trip_gaps.txt "$3" "$2"
}

# The round trip of one file: opened into a project (status 0, or 1 for a
# file whose own records break the schema), its summary and IFC tree, saved
# as a new file with the answers under samples/, the file read and
# validated, and opened into a new project whose stories, spatial GlobalIds
# and elements are those the first project exported.
round_trip() {
  local source=$1 name=$2 opened=$3 out=build/run
  local bin=build/bin p="build/run/$2"
  local status=0
  echo "build.sh: $name: open $source" >&2
  build/bin/planora -o "$p.pnf" open "$source" || status=$?
  if [ "$status" -ne "$opened" ]; then
    echo "build.sh: $name: opening $source ended with $status" >&2
    return 1
  fi
  "$bin/planora" -p "$p.pnf" summary | tee "$p.summary.txt"
  "$bin/planora" -p "$p.pnf" --print-trees menu "Tree View..." > "$p.trees.txt"
  echo "build.sh: $name: the IFC tree, $(wc -l < "$p.trees.txt") lines, in $p.trees.txt" >&2
  "$bin/planora" -p "$p.pnf" -a samples/save_answers.txt --strict save "$p.ifc" > "$p.save.txt"
  cat "$p.save.txt"
  "$bin/p21tool" read "$p.ifc" | tee "$p.read.txt"
  if ! grep -qx "errors 0" "$p.read.txt"; then
    echo "build.sh: $name: the saved file $p.ifc does not read without errors" >&2
    return 1
  fi
  "$bin/planora" -q -o "$p.again.pnf" open "$p.ifc"
  "$bin/planora" -p "$p.again.pnf" summary > "$p.again.summary.txt"
  local failed=0
  diff <(sed -n '/^stories:/,/^city:/p' "$p.summary.txt") \
       <(sed -n '/^stories:/,/^city:/p' "$p.again.summary.txt") >&2 ||
    { echo "build.sh: $name: the re-import has other stories or another city" >&2; failed=1; }
  diff <(sed -n '/^  \(project\|site\|building\|storey\) /p' "$p.summary.txt") \
       <(sed -n '/^  \(project\|site\|building\|storey\) /p' "$p.again.summary.txt") >&2 ||
    { echo "build.sh: $name: the re-import has other spatial GlobalIds" >&2; failed=1; }
  expected_again "$p.summary.txt" "$p.save.txt" > "$p.expected.txt"
  summary_block "$p.again.summary.txt" elements > "$p.again.elements.txt"
  if ! diff "$p.expected.txt" "$p.again.elements.txt" > /dev/null; then
    known_gaps "$name" "$p.expected.txt" "$p.again.elements.txt" > "$p.expected.txt.gaps"
    diff "$p.expected.txt.gaps" "$p.again.elements.txt" >&2 ||
      { echo "build.sh: $name: the re-import does not hold what the save exported (< exported, > re-imported)" >&2; failed=1; }
  fi
  # The GlobalIds: every root element the save wrote is the source's, of
  # the same entity, and the re-imported project saved again writes the
  # same ones.
  root_ids "$source" > "$p.source.ids"
  root_ids "$p.ifc" > "$p.ids"
  comm -13 "$p.source.ids" "$p.ids" | awk '{ print "ids:" $1 }' | sort | uniq -c | awk '{ print $2, $1 }' \
    > "$p.made_up.txt"
  if [ -s "$p.made_up.txt" ]; then
    awk '{ print $1, 0 }' "$p.made_up.txt" > "$p.made_up.expected"
    known_gaps "$name" "$p.made_up.expected" "$p.made_up.txt" > "$p.made_up.gaps"
    diff "$p.made_up.gaps" "$p.made_up.txt" >&2 ||
      { echo "build.sh: $name: the save wrote GlobalIds the source does not hold so (> entity and count)" >&2; failed=1; }
  fi
  "$bin/planora" -q --strict -p "$p.again.pnf" -a samples/save_answers.txt save "$p.again.ifc"
  root_ids "$p.again.ifc" > "$p.again.ids"
  diff "$p.ids" "$p.again.ids" >&2 ||
    { echo "build.sh: $name: saved again, the re-imported project writes other GlobalIds (< first, > again)" >&2; failed=1; }
  [ "$failed" -eq 0 ] || return 1
  echo "build.sh: $name: saved, read and opened again with the same stories, GlobalIds and exported elements" >&2
}

# The main job: what the add-ons registered, and the round trips of the
# sample (whose summary must show what samplegen says its import makes) and
# of the real IFC 2x2 file.
main_run() {
  rm -rf build/run && mkdir -p build/run
  build/bin/planora list
  round_trip samples/two_storey_building.ifc sample 0
  build/bin/samplegen build/run/samplegen.ifc > build/run/samplegen.txt
  diff <(summary_block build/run/samplegen.txt imported) <(summary_block build/run/sample.summary.txt elements) >&2 ||
    { echo "build.sh: the sample's summary is not what samplegen wrote (< samplegen, > summary)" >&2; return 1; }
  local real=../shared/ifc/2x2/revit2011-testfile.ifc
  if [ -f "$real" ]; then
    round_trip "$real" revit2011 1
  else
    echo "build.sh: $real is absent; its round trip is skipped" >&2
  fi
  echo "build.sh: the main run succeeded; its files are in build/run" >&2
}

mode=${1:-}
case "$mode" in
  run)
    install_missing "${packages[@]}"
    configure_and_build build
    main_run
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
    # ./build.sh fuzz SECONDS [TARGET]: every fuzz target (or the one named:
    # parser, read, write, swap, recognition, project, module_data,
    # identity_block, options_record, xml_lines, tree_store) for SECONDS each, from its seeds and
    # what earlier runs found; a crash, a leak, a finding of the target's own
    # checks or a hang (a unit slower than 10 s) fails.
    seconds=${2:-60}
    targets=(parser read write swap recognition project module_data identity_block options_record xml_lines tree_store)
    if [ -n "${3:-}" ]; then
      case " ${targets[*]} " in
        *" $3 "*) targets=("$3") ;;
        *) echo "build.sh: no fuzz target '$3' (${targets[*]})" >&2; exit 2 ;;
      esac
    fi
    install_missing "${packages[@]}" "${fuzz_packages[@]}"
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DPL_FUZZ=ON -DPL_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"
    # The real files are seeds of the Part 21 targets; they are copied into
    # the build tree, never into the project.
    rm -rf build-fuzz/seeds && mkdir -p build-fuzz/seeds/p21
    if [ -d ../shared/ifc ]; then
      find ../shared/ifc -type f \( -name '*.ifc' -o -name '*.p21' -o -name '*.stp' -o -name '*.step' \) \
        -exec cp {} build-fuzz/seeds/p21/ \;
    else
      echo "build.sh: ../shared/ifc is absent; the Part 21 targets start from fuzz/corpus/p21 alone" >&2
    fi
    for target in "${targets[@]}"; do
      case $target in
        parser|read|write|recognition) seeds=(fuzz/corpus/p21 build-fuzz/seeds/p21) ;;
        *) seeds=("fuzz/corpus/$target") ;;
      esac
      mkdir -p "build-fuzz/corpus/$target"
      echo "build.sh: fuzz_$target for $seconds s" >&2
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        build-fuzz/bin/"fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=1048576 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
        "build-fuzz/corpus/$target" "${seeds[@]}"
    done
    ;;
  release)
    # A packager's optimised build, from a fresh clone of what is committed.
    install_missing "${packages[@]}"
    rm -rf build-release
    git clone -q . build-release/src
    cmake -S build-release/src -B build-release/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPL_SHARED_DIR="$root/../shared" >/dev/null
    cmake --build build-release/build -j "$jobs"
    echo "build.sh: the Release build of a fresh clone succeeded" >&2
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
    build/bin/bench_geometry_read --smoke --dir build
    build/bin/bench_extrusion --smoke --dir build
    build/bin/bench_import --smoke --dir build
    build/bin/bench_export --smoke --dir build
    build/bin/bench_conversion --smoke --dir build
    build/bin/bench_faces --smoke
    build/bin/bench_tree --smoke --dir build
    build/bin/bench_roundtrip --smoke --dir build
    ;;
  *)
    echo "usage: ./build.sh run|test" >&2
    exit 2
    ;;
esac
