#!/usr/bin/env bash
# The installed vorla-shell as its own process on an X server of its own,
# driven from outside with xdotool: start-up against a bare Qt program, idle
# and peak memory, a transcript flood against the plain pseudo-terminal
# reader, and clicks answered during a flood. Prints figures and ratios.
#
# usage: bench/shell-process-bench.sh [BUILD_DIR [LINES [REPETITIONS [CLICKS]]]]
#   defaults: build/, 1000000 lines of 80 characters, 15 start-ups, 200 clicks
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
lines=${2:-1000000}
reps=${3:-15}
clicks=${4:-200}
bin=$build/bin
for helper in bench_x_watch bench_bare_window bench_pty_reader; do
	[ -x "$bin/$helper" ] || { echo "no $bin/$helper: build the tree first" >&2; exit 1; }
done

. "$top/tests/e2e/desktop-session.bash"
trap session_end EXIT
trap 'exit 143' TERM INT HUP
session_begin "$build" "$build/bench-shell-process" || exit $?
set -e
work=$build/bench-shell-process

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
percentile() { sort -n | awk -v p="$1" '{ v[NR] = $1 } END { i = int(NR * p / 100 + 0.999999); if (i < 1) i = 1; print v[i] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }

echo "== start-up: launch to the first window mapped, $reps times each, alternating"
shell_times=() bare_times=() text_times=()
for ((i = 0; i < reps; i++)); do
	shell_times+=("$(cd "$session_docs" && "$bin/bench_x_watch" launch "Vorla Synthesis: Untitled 1" -- "$session_shell")")
	bare_times+=("$("$bin/bench_x_watch" launch "Bare window" -- "$bin/bench_bare_window")")
	text_times+=("$("$bin/bench_x_watch" launch "Bare window" -- "$bin/bench_bare_window" --text)")
done
shell_start_ms=$(printf '%s\n' "${shell_times[@]}" | median)
bare_start_ms=$(printf '%s\n' "${bare_times[@]}" | median)
text_start_ms=$(printf '%s\n' "${text_times[@]}" | median)
echo "vorla-shell:           ${shell_times[*]} ms; median $shell_start_ms ms"
echo "bare Qt:               ${bare_times[*]} ms; median $bare_start_ms ms"
echo "bare Qt, one label:    ${text_times[*]} ms; median $text_start_ms ms"
echo "start-up ratio: $(ratio "$shell_start_ms" "$bare_start_ms") x the bare program (target <= 1.5)," \
	"$(ratio "$shell_start_ms" "$text_start_ms") x the bare program with a label"

echo "== idle memory"
"$bin/bench_bare_window" & bare_pid=$!
session_pids+=("$bare_pid")
await_window 60 "Bare window" >/dev/null
orchestra=$session_docs/flood.orc
score=$session_docs/flood.sco
printf ';dry-run lines %s 80\n' "$lines" >"$orchestra"
: >"$score"
shell_start "$work/shell.log"
window=$(await_window 60 "Vorla Synthesis: Untitled 1")
sleep 3
idle_kb=$(status_kb "$shell_pid" VmRSS)
bare_kb=$(status_kb "$bare_pid" VmRSS)
kill "$bare_pid"
echo "vorla-shell idle resident: $((idle_kb / 1024)) MB ($idle_kb kB); bare Qt program: $((bare_kb / 1024)) MB"

click_at "$window" -119 51
type_text "$orchestra"
xdotool key Return
click_at "$window" -119 73
type_text "$score"
xdotool key Return
keys_to "$window" ctrl+n
other=$(await_window 30 "Vorla Synthesis: Untitled 2")
xdotool windowmove "$other" 850 100
sleep 1

engine_runs() { shell_children | grep -qw vorla; }
engine_ended() { ! engine_runs; }
button_pixels() { import -window "$window" -crop 80x24+8+300 rgb:- 2>/dev/null | md5sum; }
window_hash() { import -window "$1" rgb:- 2>/dev/null | md5sum; }

# flood TAG: one run started by a click on Synthesize; sets engine_s (until
# the engine has ended), enabled_s (until Synthesize is enabled again, seen
# on its pixels) and settled_s (until the transcript window last changed,
# with 2 s unchanged after the end taken as settled).
flood() {
	local disabled_button start transcript hash last_hash last_change
	local known
	known=$(xdotool search --onlyvisible --name "^Vorla Synthesis: Untitled 1$" | tr '\n' ' ')
	start=$(now)
	click_at "$window" 48 -19
	# shellcheck disable=SC2086
	transcript=$(await_other_window 60 "Vorla Synthesis: Untitled 1" $known)
	# The button as a run shows it; enabled again it looks otherwise. A run
	# so short that it has ended by now may have the button enabled again
	# already: then there is no look of a run to see go.
	disabled_button=
	engine_runs && disabled_button=$(button_pixels)
	wait_until 600 engine_ended
	engine_s=$(since "$start")
	local deadline=$((SECONDS + 60))
	while [ -n "$disabled_button" ] && [ "$(button_pixels)" = "$disabled_button" ]; do
		[ "$SECONDS" -lt "$deadline" ] || session_fail "Synthesize not enabled again 60 s after the engine ended"
		sleep 0.05
	done
	enabled_s=$(since "$start")
	last_hash= last_change=$(now)
	local quiet_since=$SECONDS
	while [ $((SECONDS - quiet_since)) -lt 2 ]; do
		hash=$(window_hash "$transcript")
		if [ "$hash" != "$last_hash" ]; then
			last_hash=$hash last_change=$(now) quiet_since=$SECONDS
		fi
		sleep 0.05
	done
	settled_s=$(awk -v a="$start" -v b="$last_change" 'BEGIN { printf "%.3f", b - a }')
	flood_transcript=$transcript
}

echo "== transcript flood: $lines lines of 80 characters"
read -r plain_s plain_bytes < <("$bin/bench_pty_reader" "$session_prefix/lib/vorla-shell/vorla" \
	-A -s -m 7 "$orchestra" "$score")
flood
peak_kb=$(status_kb "$shell_pid" VmHWM)
mb=$(awk -v b="$plain_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "plain pty reader:                 $plain_s s ($mb MB)"
echo "shell, engine ended:              $engine_s s ($(ratio "$engine_s" "$plain_s") x the plain reader)"
echo "shell, Synthesize enabled again:  $enabled_s s ($(ratio "$enabled_s" "$plain_s") x; target <= 1.5)"
echo "shell, transcript last repainted: $settled_s s ($(ratio "$settled_s" "$plain_s") x)"
echo "peak resident: $((peak_kb / 1024)) MB; $(awk -v p="$peak_kb" -v m="$mb" 'BEGIN { printf "%.2f", p / 1024 / m }') MB per MB of transcript," \
	"$(awk -v p="$peak_kb" -v i="$idle_kb" -v m="$mb" 'BEGIN { printf "%.2f", (p - i) / 1024 / m }') MB per MB above idle"
screenshot flood-end

echo "== clicks on another window's Options box: $clicks idle, then $clicks during a flood"
options="Options for Vorla Synthesis: Untitled 2"
click_command=(xdotool windowraise "$other" mousemove --window "$other" 279 311 click 1)
idle_clicks=$("$bin/bench_x_watch" toggle "$options" "$clicks" -- "${click_command[@]}")
# A flood long enough to outlast the clicks, however short the one measured.
click_lines=$((lines * 10))
[ "$click_lines" -lt $((clicks * 50000)) ] && click_lines=$((clicks * 50000))
printf ';dry-run lines %s 80\n' "$click_lines" >"$orchestra"
click_at "$window" 48 -19
wait_until 60 engine_runs || session_fail "no engine seen running 60 s after a click on Synthesize"
flood_clicks=$("$bin/bench_x_watch" toggle "$options" "$clicks" -- "${click_command[@]}")
during=yes
engine_runs || during="no: the flood ended before the last click"
report() {
	echo "$1: p50 $(percentile 50 <<<"$2") ms, p99 $(percentile 99 <<<"$2") ms, max $(percentile 100 <<<"$2") ms"
}
report "idle        " "$idle_clicks"
report "during flood" "$flood_clicks"
echo "(from the start of xdotool to the options window's map or unmap; flood still running at the end: $during; target p99 <= 100 ms)"
keys_to "$window" ctrl+q
