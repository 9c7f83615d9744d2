#!/usr/bin/env bash
# Single launch on a small machine: runs launch tests over and over on two
# processors (0 and 1), where a hand-over's races show most, and counts the
# runs that failed. Not part of the tests: run it by hand after changing the
# single-launch channel.
#
# usage: launch-stress.sh [BUILD_DIR [REPETITIONS [PROGRAM FILTER]...]]
#   BUILD_DIR    the build tree (build)
#   REPETITIONS  runs of each test (200)
#   PROGRAM FILTER  a test program of BUILD_DIR/bin and a GoogleTest filter;
#                by default the roster's launch of a single-launch program
# Exits 1 when any run failed.
set -uo pipefail

build=${1:-build}
repetitions=${2:-200}
shift $(($# < 2 ? $# : 2))
if [ $# -eq 0 ]; then
	set -- Kits_app_RosterTest \
		RosterTest.LaunchStartsTheDeclaredProgramOnceThenReportsItRunning
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
while [ $# -ge 2 ]; do
	program=$1 filter=$2
	shift 2
	taskset -c 0,1 "$build/bin/$program" --gtest_filter="$filter" \
		--gtest_repeat="$repetitions" >"$log" 2>&1
	passed=$(grep -c '^\[       OK \]' "$log")
	failed=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log")
	echo "$program $filter: $passed passed, $failed failed"
	if [ "$failed" -ne 0 ]; then
		grep -B2 -A8 'Failure$' "$log" | head -40
		status=1
	fi
done
exit $status
