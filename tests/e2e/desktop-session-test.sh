#!/usr/bin/env bash
# The installed shell as a person uses it: started with a clean home on an X
# server of its own, driven by keys and clicks from outside (xdotool), seen
# through window titles, screenshots and the files it writes.
#
# usage: desktop-session-test.sh BUILD_DIR WORK_DIR
# Exits 77 (skipped) only when no X server can be started.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktop-session.bash
. "$here/desktop-session.bash"

build=${1:?usage: desktop-session-test.sh BUILD_DIR WORK_DIR}
work=${2:?usage: desktop-session-test.sh BUILD_DIR WORK_DIR}
trap session_end EXIT
trap 'exit 143' TERM INT HUP
session_begin "$build" "$work" || exit $?
set -e

# Where things are in a synthesis window, from its top left corner (a
# negative figure counts from the right or bottom edge).
field_x=-119
orchestra_y=51
score_y=73
synthesize_x=48
abort_x=134
button_y=-19

step() { echo "== $*"; }

job_show() {
	"$session_prefix/bin/vorla-job" show "$1"
}

job_says() {
	job_show "$1" 2>/dev/null | grep -qxF "$2"
}

expect_titles() {
	local want=$1 have
	have=$(visible_titles)
	[ "$have" = "$want" ] || session_fail "windows shown: [$have], expected [$want]"
}

orchestra=$session_docs/tone.orc
score=$session_docs/tone.sco
printf 'instr 1\nendin\n;dry-run print the orchestra speaks\n' >"$orchestra"
printf 'i1 0 1\n' >"$score"

step "start with a clean home: one untitled synthesis window"
shell_start "$work/shell-1.log"
window=$(await_window 60 "Vorla Synthesis: Untitled 1")
screenshot 01-start
expect_titles "Vorla Synthesis: Untitled 1"

step "fill orchestra and score by typing, each committed with Enter"
click_at "$window" "$field_x" "$orchestra_y"
type_text "$orchestra"
xdotool key Return
click_at "$window" "$field_x" "$score_y"
type_text "$score"
xdotool key Return
screenshot 02-filled

step "Ctrl+S on an untitled job opens the save panel; a name and Enter save it"
keys_to "$window" ctrl+s
panel=$(await_window 30 "Save")
type_text "first.vorla"
keys_to "$panel" Return
window=$(await_window 30 "Vorla Synthesis: first.vorla")
job=$session_docs/first.vorla
wait_until 30 test -s "$job" || session_fail "$job not written"
job_show "$job"
job_says "$job" "class: VorlaSynthesisJob" || session_fail "not a synthesis job"
job_says "$job" "filename 0 (Orchestra File): $orchestra" \
	|| session_fail "the orchestra typed is not in the saved job"
job_says "$job" "filename 1 (Score File): $score" \
	|| session_fail "the score typed is not in the saved job"
screenshot 03-saved

engine_runs() { shell_children | grep -qw vorla; }
engine_ended() { ! engine_runs; }
rows_are() { [ "$(text_rows "$1" "$2")" = "$3" ]; }

step "Synthesize runs the dry-run engine; its whole report is seen in a transcript window"
# The same job run from a terminal says how many lines the view must show.
report_lines=$(session_run "$session_prefix/bin/vorla-job" run first.vorla | wc -l)
[ "$report_lines" -gt 10 ] || session_fail "vorla-job run printed $report_lines lines"
longest=$(session_run "$session_prefix/bin/vorla-job" run first.vorla | awk '{ if (length > n) n = length } END { print n + 0 }')
[ "$longest" -le 76 ] || session_fail "a report line of $longest characters would wrap in the transcript"
# The transcript's first line, "$ " and the arguments the report lists,
# wraps between words at the view's 80 columns.
command_rows=$(session_run "$session_prefix/bin/vorla-job" run first.vorla \
	| awk '/^argument [0-9]+: / { sub(/^argument [0-9]+: /, ""); line = line " " $0 } END { print "$" line }' \
	| fold -s -w 80 | wc -l)
click_at "$window" "$synthesize_x" "$button_y"
transcript=$(await_transcript 60 "Vorla Synthesis: first.vorla" "$window")
# The engine's report of the whole environment it got is taller than the 25
# lines a transcript opens with.
enlarge "$transcript"
wait_until 60 engine_ended || session_fail "the engine still runs: $(shell_children)"
# The command line above the report and the outcome below it.
wait_until 60 rows_are "$transcript" 04-transcript "$((report_lines + command_rows + 1))" \
	|| session_fail "the transcript shows $(text_rows "$transcript" 04-transcript) lines, the engine printed $report_lines, the command line takes $command_rows and the outcome 1"

step "Abort ends a long run"
printf ';dry-run print a long run begins\n;dry-run sleep 30\n' >"$orchestra"
click_at "$window" "$synthesize_x" "$button_y"
long=$(await_transcript 60 "Vorla Synthesis: first.vorla" "$window" "$transcript")
enlarge "$long"
wait_until 60 engine_runs || session_fail "no engine started for the long run"
# The command line above the report; no outcome while it runs.
wait_until 60 rows_are "$long" 05-long-run "$((report_lines + command_rows))" \
	|| session_fail "the long run's transcript shows $(text_rows "$long" 05-long-run) lines, not $((report_lines + command_rows))"
click_at "$window" "$abort_x" "$button_y"
# Well inside the engine's 30 seconds.
wait_until 20 engine_ended || session_fail "Abort did not end the engine: $(shell_children)"
screenshot 05-aborted

step "the window moved and saved again: the job keeps its place"
xdotool windowmove --sync "$window" 300 200 2>/dev/null || xdotool windowmove "$window" 300 200
moved_to() { [ "$(window_position "$1")" = "$2" ]; }
wait_until 30 moved_to "$window" "300 200" \
	|| session_fail "the window did not move"
keys_to "$window" ctrl+s
wait_until 30 job_says "$job" "window position: 300 200" \
	|| session_fail "the saved job does not hold the window's new place: $(job_show "$job" | tail -n 1)"

step "a second instance hands its job file to the first and exits 0"
cp "$job" "$session_docs/second.vorla"
second_status=0
(cd "$session_docs" && timeout 60 "$session_shell" second.vorla) >"$work/shell-second.log" 2>&1 \
	|| second_status=$?
[ "$second_status" -eq 0 ] || session_fail "the second instance exited $second_status"
await_window 30 "Vorla Synthesis: second.vorla" >/dev/null
screenshot 06-second-instance
# The editor, its two runs' transcripts by number and outcome, the second job.
expect_titles "$(printf '%s\n' 'Vorla Synthesis: first.vorla' \
	'Vorla Synthesis: first.vorla — run 1 (status 0)' \
	'Vorla Synthesis: first.vorla — run 2 (aborted)' \
	'Vorla Synthesis: second.vorla')"

step "Ctrl+Q quits the shell"
keys_to "$window" ctrl+q
shell_await_exit 60
[ "$shell_status" -eq 0 ] || session_fail "vorla-shell exited $shell_status after Ctrl+Q"
expect_titles ""

step "started again with the saved file: the job reopened in its place"
shell_start "$work/shell-2.log" first.vorla
window=$(await_window 60 "Vorla Synthesis: first.vorla")
screenshot 07-reopened
position=$(window_position "$window")
[ "$position" = "300 200" ] || session_fail "reopened at $position, saved at 300 200"
expect_titles "Vorla Synthesis: first.vorla"
keys_to "$window" ctrl+q
shell_await_exit 60
[ "$shell_status" -eq 0 ] || session_fail "vorla-shell exited $shell_status after Ctrl+Q"
job_says "$job" "filename 0 (Orchestra File): $orchestra" \
	|| session_fail "the job lost its orchestra"

echo "PASSED (screenshots in $session_shots)"
