#!/usr/bin/env bash
# The script language from a shell, as a script author meets it:
#   - script_probe lists the built-in bow script (saved as one line), checks "putcomp graysoldier,1",
#     evaluates "7 % 3" and tests the flag "1"; each output and exit code is shown and compared with
#     what it must be;
#   - then the game plays the training level (scripts/check-play.sh): the first sign names the key
#     bound to the action key; look at 04-sign-text.png in the output folder.
#
#   bash scripts/check-script.sh [output folder]
#
# script_probe comes from a build with the tests (default build-ci of scripts/test.sh, or
# ORLUM_TEST_BUILD); the game from the release build of scripts/play.sh (default build, or ORLUM_BUILD).
set -uo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/orlum-script-check}
probe=${ORLUM_TEST_BUILD:-build-ci}/tests/script_probe
[ -x "$probe" ] || { echo "no $probe: build the tests first (bash scripts/test.sh)" >&2; exit 1; }
mkdir -p "$out"
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect NAME EXIT EXPECTED_FILE -- COMMAND...
expect() {
  local name=$1 code=$2 expected=$3; shift 4
  echo "\$ script_probe ${*:2}"
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  cat "$work/$name.out"
  echo "(exit $rc)"
  if [ "$rc" -ne "$code" ] || ! cmp -s "$work/$name.out" "$expected"; then
    echo "MISMATCH: expected exit $code and:"; cat "$expected"; failed=1
  fi
  echo
}

expect list 0 tests/script/probe/bow.expected -- "$probe" list tests/script/probe/bow.txt

expect check 1 tests/script/probe/putcomp.expected -- "$probe" check tests/script/probe/putcomp.txt

printf '1\n' >"$work/one.expected"
expect eval 0 "$work/one.expected" -- "$probe" eval "7 % 3"

printf '0\n' >"$work/zero.expected"
expect evalbool 0 "$work/zero.expected" -- "$probe" evalbool 1

if [ "$failed" -ne 0 ]; then echo "script_probe: some outputs differ" >&2; exit 1; fi
echo "script_probe: every output as expected"
echo
bash scripts/check-play.sh "$out"
echo "The first sign: $out/04-sign-text.png"
