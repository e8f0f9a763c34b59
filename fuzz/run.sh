#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the file readers (clang, AddressSanitizer, UBSan) into
# fuzz/out/build and runs each for SECONDS (default 60), all at once, one process each.
#
#   fuzz/run.sh [SECONDS] [HARNESS...]      e.g. fuzz/run.sh 600 fuzz_tf4 fuzz_kvp
#
# Corpora: fuzz/out/corpus/<harness>/ (kept between runs), seeded from the test fixtures
# under tests/data, the seeds in fuzz/seeds/<harness>/ and the regression inputs in
# tests/data/fuzz/<harness>/. A crash, hang, leak or sanitizer report leaves its input in
# fuzz/out/artifacts/<harness>/ and makes the script fail; the table at the end gives the
# executions, their rate and the coverage of every harness.
set -euo pipefail
fuzz="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$fuzz/.." && pwd)"
out="$fuzz/out"
seconds="${1:-60}"
shift || true

# Packages of the fuzz build, installed only when missing (as scripts/setup-deps.sh does).
packages=(clang libfuzzer-14-dev)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "fuzz: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
"$root/scripts/setup-deps.sh" build

"$root/scripts/build.sh" fuzz  # the preset "fuzz": fuzz/out/build

all=(fuzz_binary_files fuzz_recordset fuzz_binary_counts fuzz_file_open fuzz_text_tf1 fuzz_text_tx5
     fuzz_text_frm fuzz_text_drn fuzz_tf4 fuzz_kvp fuzz_digitize fuzz_picture fuzz_dbf)
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${all[@]}")

# Seeds of a harness: files of the fixtures that its reader takes, with the control bytes the
# harness reads first put in front.
seed() {  # seed HARNESS PREFIX_HEX FILE...
  local h="$1" prefix="$2"
  shift 2
  local dir="$out/corpus/$h"
  mkdir -p "$dir"
  for f in "$@"; do
    [ -f "$f" ] || continue
    { printf "$prefix"; cat "$f"; } >"$dir/seed-$(basename "$f")-$(printf '%s' "$prefix" | md5sum | cut -c1-6)"
  done
}
data="$root/tests/data"
bin="$data/binary"
for f in "$bin"/*.s2d "$bin"/*.da1 "$bin"/*.da2 "$bin"/*.da3; do
  case "$f" in
    *.s2d) k='\x00'; r='\x00' ;; *.da1) k='\x01'; r='\x01' ;;
    *.da2) k='\x02'; r='\x02' ;; *) k='\x03'; r='\x03' ;;
  esac
  seed fuzz_binary_files "$k\x07" "$f"
  seed fuzz_recordset "$r\x00\x06\x05\x01\x00\x00\x07\x02\x06\x00\x03\x00\x0a\x01" "$f"
  # Three records, and the largest count over the fixture's few records.
  seed fuzz_binary_counts "$k\x00\x03\x00" "$f"
  seed fuzz_binary_counts "$k\x81\x00\x00" "$f"
done
seed fuzz_text_drn '' "$data"/text/*.drn
seed fuzz_picture '\x00' "$data"/digitizing/*.png
seed fuzz_digitize '\x10\x10\x00\x00\x00\x00\x00\x00\x00\x00' "$data"/digitizing/*

# Processes per harness (libFuzzer's fork mode) where the readers are slow per input, when the
# machine has the cores; the longest input a harness is given.
forks() {
  local cores
  cores=$(nproc)
  if [ "$cores" -ge 16 ]; then
    case "$1" in
      fuzz_binary_files | fuzz_recordset) echo 4 ;;
      fuzz_kvp | fuzz_dbf | fuzz_text_tf1) echo 2 ;;
      *) echo 1 ;;
    esac
  elif [ "$cores" -ge 12 ]; then
    case "$1" in
      fuzz_recordset) echo 3 ;;
      fuzz_binary_files | fuzz_text_tf1) echo 2 ;;
      *) echo 1 ;;
    esac
  else
    echo 1
  fi
}
max_len() {
  case "$1" in
    # The file opening reaches the XML of an XRDML nested 30 000 deep (its regression input).
    fuzz_file_open) echo 262144 ;;
    fuzz_binary_files | fuzz_recordset | fuzz_binary_counts | fuzz_digitize) echo 2048 ;;
    *) echo 16384 ;;
  esac
}

# Scratch files of the harnesses, removed when the run ends.
scratch_base=/tmp
[ -d /dev/shm ] && scratch_base=/dev/shm
export RP_FUZZ_SCRATCH="$scratch_base/rprofile-fuzz-run-$$"
mkdir -p "$RP_FUZZ_SCRATCH"
trap 'rm -rf "$RP_FUZZ_SCRATCH"' EXIT

pids=()
for h in "${harnesses[@]}"; do
  exe="$out/build/fuzz/$h"
  if [ ! -x "$exe" ]; then
    echo "fuzz: $h was not built, skipped"
    continue
  fi
  corpus="$out/corpus/$h"
  mkdir -p "$corpus" "$out/artifacts/$h" "$out/logs"
  dirs=("$corpus")
  [ -d "$fuzz/seeds/$h" ] && dirs+=("$fuzz/seeds/$h")
  [ -d "$data/fuzz/$h" ] && dirs+=("$data/fuzz/$h")
  mode=()
  [ "$(forks "$h")" -gt 1 ] && mode=(-fork="$(forks "$h")")
  dict=()
  [ -f "$fuzz/dict/$h.dict" ] && dict=(-dict="$fuzz/dict/$h.dict")
  (
    cd "$out/artifacts/$h"
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
    LSAN_OPTIONS="suppressions=$fuzz/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -max_len="$(max_len "$h")" -print_final_stats=1 -artifact_prefix="$out/artifacts/$h/" \
      "${mode[@]}" "${dict[@]}" "${dirs[@]}" >"$out/logs/$h.log" 2>&1
  ) &
  pids+=("$!:$h")
done

failed=0
printf '%-20s %8s %14s %10s %8s %s\n' harness seconds executions exec/s cov result
for entry in "${pids[@]}"; do
  pid="${entry%%:*}"
  h="${entry#*:}"
  if wait "$pid"; then result=clean; else result=FAILED; failed=1; fi
  log="$out/logs/$h.log"
  # The last status line ("#RUNS ... cov: N ...") holds the totals, in fork mode as well.
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || true)
  runs=${runs:-0}
  rate=$((runs / (seconds > 0 ? seconds : 1)))
  printf '%-20s %8s %14s %10s %8s %s\n' "$h" "$seconds" "$runs" "$rate" "${cov:-0}" "$result"
  if [ "$result" = FAILED ]; then
    grep -m1 -E 'ERROR: |SUMMARY: |property failed|==[0-9]+==' "$log" | sed 's/^/    /' || true
    ls "$out/artifacts/$h" | sed 's/^/    artifact: /' || true
  fi
done
exit "$failed"
