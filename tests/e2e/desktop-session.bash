# Shell functions for driving the installed vorla-shell from outside, as a
# person would, on an X server of its own: sourced by the end-to-end test and
# by the benchmarks that run the shell as its own process.
#
# session_begin BUILD_DIR WORK_DIR  starts Xvfb (returns 77 when none can be
#                                   started), installs the build into a
#                                   fresh prefix with the dry-run engine as
#                                   "vorla", and makes a clean home with a
#                                   stand-in display server registered;
#                                   logs and screenshots go to WORK_DIR
# session_end                       stops what session_begin and the shell
#                                   functions started

session_pids=()
session_xvfb=
session_tree=
session_files=()

session_fail() {
	echo "FAILED: $*" >&2
	exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds.
wait_until() {
	local seconds=$1
	shift
	local deadline=$((SECONDS + seconds))
	until "$@"; do
		[ "$SECONDS" -lt "$deadline" ] || return 1
		sleep 0.05
	done
}

# The id of the one visible window whose whole title is TITLE, or nothing.
window_titled() {
	local title=$1 id
	for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
		if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ]; then
			echo "$id"
			return 0
		fi
	done
	return 1
}

# await_transcript SECONDS TITLE ID...: a run's transcript of the editor
# titled TITLE ("TITLE — run N (state)", any state) that is none of the
# windows ID.
await_transcript() {
	local seconds=$1 title=$2 deadline=$((SECONDS + $1)) id known name
	shift 2
	while :; do
		for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
			name=$(xdotool getwindowname "$id" 2>/dev/null)
			case "$name" in "$title — run "*" ("*")") ;; *) continue ;; esac
			for known in "$@"; do
				[ "$id" = "$known" ] && continue 2
			done
			echo "$id"
			return 0
		done
		[ "$SECONDS" -lt "$deadline" ] || session_fail "no new transcript of \"$title\" within $seconds s"
		sleep 0.05
	done
}

# await_window SECONDS TITLE: prints the window's id once it is shown.
await_window() {
	local seconds=$1 title=$2 deadline=$((SECONDS + $1)) id
	while ! id=$(window_titled "$title"); do
		[ "$SECONDS" -lt "$deadline" ] || session_fail "no window \"$title\" within $seconds s"
		sleep 0.05
	done
	echo "$id"
}

await_no_window() {
	local seconds=$1 title=$2 deadline=$((SECONDS + $1))
	while window_titled "$title" >/dev/null; do
		[ "$SECONDS" -lt "$deadline" ] || session_fail "window \"$title\" still shown after $seconds s"
		sleep 0.05
	done
}

visible_titles() {
	local id
	for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
		xdotool getwindowname "$id" 2>/dev/null || true
	done | sort
}

# window_position ID: "X Y" of the window on the screen.
window_position() {
	xdotool getwindowgeometry --shell "$1" | awk -F= '$1=="X"{x=$2} $1=="Y"{y=$2} END{print x, y}'
}

window_size() {
	xdotool getwindowgeometry --shell "$1" | awk -F= '$1=="WIDTH"{w=$2} $1=="HEIGHT"{h=$2} END{print w, h}'
}

# click_at ID X Y: a click of the first button at X,Y inside the window; a
# negative coordinate counts from the right or bottom edge. There is no
# window manager, so the window is given the focus first.
click_at() {
	local id=$1 x=$2 y=$3 w h
	read -r w h < <(window_size "$id")
	[ "$x" -lt 0 ] && x=$((w + x))
	[ "$y" -lt 0 ] && y=$((h + y))
	# Without a window manager nothing raises a window that is clicked.
	xdotool windowraise "$id"
	xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
	xdotool mousemove --window "$id" "$x" "$y" click 1
}

# keys_to ID KEY...: keys pressed while the window has the focus.
keys_to() {
	local id=$1
	shift
	xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
	xdotool key --clearmodifiers "$@"
}

type_text() {
	xdotool type --delay 15 "$1"
}

# text_rows ID NAME: the number of lines of text seen in the window's text
# view (bands of at least five pixel rows with dark pixels, the right-hand
# scroll bar left out: the descenders of a dimmed line can stand a pixel row
# apart from its letters), from a screenshot of it kept as NAME. The view is
# the white area at the bottom: its leftmost pixel column is the text's
# background up to the bars above it (menus, the find bar), left out too.
text_rows() {
	local id=$1 shot=$session_shots/$2.png w h top
	xdotool windowraise "$id"
	read -r w h < <(window_size "$id")
	import -window "$id" "$shot"
	top=$(convert "$shot" -crop "1x${h}+0+0" +repage -colorspace Gray -depth 8 txt:- \
		| awk -F'[(),]' 'NR > 1 { v[NR - 2] = $4 + 0 } END {
			y = NR - 2; while (y > 0 && v[y - 1] >= 250) y--; print y }')
	convert "$shot" -crop "$((w - 20))x$((h - top))+0+${top}" +repage -colorspace Gray \
		-negate -threshold 40% -scale '1x!' -depth 16 txt:- \
		| awk -F'[(),]' 'NR > 1 { v = $4 + 0; if (v > 0) run++; else { if (run >= 5) n++; run = 0 } }
			END { if (run >= 5) n++; print n + 0 }'
}

# enlarge WINDOW: twice as tall, as a person drags its lower edge.
enlarge() {
	local WIDTH HEIGHT X Y SCREEN WINDOW
	eval "$(xdotool getwindowgeometry --shell "$1")"
	xdotool windowsize "$1" "$WIDTH" "$((HEIGHT * 2))"
}

screenshot() {
	import -window root "$session_shots/$1.png"
}

session_begin() {
	local build=$1
	session_work=$2
	session_shots=$session_work/screens
	rm -rf "$session_work"
	mkdir -p "$session_work" "$session_shots"

	local tool
	for tool in Xvfb xdotool import; do
		command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; return 77; }
	done

	# Xvfb picks a free display itself and writes its number once it
	# listens, so parallel sessions never meet.
	local displayfile=$session_work/display
	Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
		3>"$displayfile" >"$session_work/xvfb.log" 2>&1 &
	session_xvfb=$!
	wait_until 30 sh -c 'test -s "$0" || ! kill -0 "$1" 2>/dev/null' \
		"$displayfile" "$session_xvfb" || true
	if ! test -s "$displayfile"; then
		echo "SKIPPED: no X server could be started (Xvfb: $(tail -n 3 "$session_work/xvfb.log" | tr '\n' ' '))"
		kill "$session_xvfb" 2>/dev/null || true
		session_xvfb=
		return 77
	fi
	export DISPLAY=:$(head -n 1 "$displayfile")
	wait_until 30 xdotool getdisplaygeometry >/dev/null 2>&1 \
		|| { echo "SKIPPED: the X server on $DISPLAY does not answer"; return 77; }

	# The installed tree and the home sit in a short path: the engine reports
	# its paths, and a transcript line that wraps would count twice.
	session_tree=$(mktemp -d /tmp/vorla-e2e-XXXXXX)
	session_prefix=$session_tree/prefix
	cmake --install "$build" --prefix "$session_prefix" >"$session_work/install.log" \
		|| session_fail "cmake --install $build (see $session_work/install.log)"
	ln -s vorla-dry-run "$session_prefix/lib/vorla-shell/vorla"
	session_shell=$session_prefix/bin/vorla-shell
	[ -x "$session_shell" ] || session_fail "no $session_shell installed"

	local home=$session_tree/home
	session_docs=$home/documents
	mkdir -p "$home/config" "$home/common" "$home/data/applications" \
		"$home/nodata" "$home/runtime" "$session_docs"
	chmod 700 "$home/runtime"
	printf '#!/bin/sh\nexit 0\n' >"$home/vorla-server"
	chmod 755 "$home/vorla-server"
	printf '[Desktop Entry]\nType=Application\nName=Vorla Server\nExec=%s\nX-Vorla-Signature=application/x-kel-vorlaserver.1.0\n' \
		"$home/vorla-server" >"$home/data/applications/vorla-server.desktop"
	# The session's environment is a desktop's, not the test runner's: the
	# engine gets it whole, and the report of it must fit the transcript's
	# lines. The sanitizers' settings stay, their suppressions at a short
	# path.
	local name
	for name in $(compgen -e); do
		case $name in
		LANG | LC_* | USER | LOGNAME | DISPLAY | ASAN_OPTIONS | UBSAN_OPTIONS) ;;
		LSAN_OPTIONS | TSAN_OPTIONS) session_short_suppressions "$name" ;;
		*) unset "$name" ;;
		esac
	done
	export PATH=/usr/local/bin:/usr/bin:/bin
	export HOME=$home XDG_CONFIG_HOME=$home/config XDG_CONFIG_DIRS=$home/common \
		XDG_DATA_HOME=$home/data XDG_DATA_DIRS=$home/nodata \
		XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb
	unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS || true
	# At a short path too: the engine reports the bus address.
	session_bus_begin "$session_tree/bus"
	return 0
}

# session_short_suppressions NAME: the sanitizer settings in variable NAME
# short enough for the engine's report of them to fit a transcript's line:
# their suppressions file copied to a short path, the thread sanitizer's
# second deadlock stack (a detail of its reports) left out.
session_short_suppressions() {
	local name=$1 value=${!1} copy
	value=${value//second_deadlock_stack=1/}
	value=${value//::/:}
	value=${value#:}
	if [[ $value =~ suppressions=([^:]*) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
		copy=$(mktemp /tmp/vs.XXXXXX)
		session_files+=("$copy")
		cp "${BASH_REMATCH[1]}" "$copy"
		value=${value/"${BASH_REMATCH[1]}"/$copy}
	fi
	printf -v "$name" '%s' "$value"
	export "${name?}"
}

# session_bus_begin SOCKET: the session's own D-Bus session bus, as a desktop
# has one; without it every Qt program's first window tries to start a bus
# of its own. A machine without dbus-daemon runs the session without one.
session_bus_begin() {
	local socket=$1
	command -v dbus-daemon >/dev/null || return 0
	dbus-daemon --session --address="unix:path=$socket" --nofork --nopidfile \
		>"$session_work/dbus.log" 2>&1 &
	session_pids+=("$!")
	if wait_until 10 test -S "$socket"; then
		export DBUS_SESSION_BUS_ADDRESS=unix:path=$socket
	fi
}

# session_run PROGRAM ARG...: PROGRAM in the documents folder with the
# session's environment and nothing of this script's own (PWD, OLDPWD,
# SHLVL, _), so that the shell and vorla-job give an engine the same. It
# becomes PROGRAM: call it only where a subshell runs it (in the background,
# in a pipe, in a command substitution).
session_run() {
	cd "$session_docs" && exec env -u PWD -u OLDPWD -u SHLVL -u _ "$@"
}

# shell_start LOG ARG...: the installed shell as its own process, in the
# documents folder; sets shell_pid.
shell_start() {
	local log=$1
	shift
	session_run "$session_shell" "$@" >"$log" 2>&1 &
	shell_pid=$!
	session_pids+=("$shell_pid")
}

# shell_await_exit SECONDS: waits for the shell to end, sets shell_status.
shell_await_exit() {
	wait_until "$1" sh -c '! kill -0 "$0" 2>/dev/null' "$shell_pid" \
		|| session_fail "vorla-shell (process $shell_pid) still runs after $1 s"
	shell_status=0
	wait "$shell_pid" || shell_status=$?
}

# The processes whose parent is the shell, one "pid command" a line.
shell_children() {
	ps -o pid=,comm= --ppid "$shell_pid" 2>/dev/null || true
}

session_end() {
	local pid
	for pid in "${session_pids[@]}"; do
		kill "$pid" 2>/dev/null || true
	done
	for pid in "${session_pids[@]}"; do
		wait "$pid" 2>/dev/null || true
	done
	if [ -n "$session_xvfb" ]; then
		kill "$session_xvfb" 2>/dev/null || true
		wait "$session_xvfb" 2>/dev/null || true
	fi
	if [ -n "$session_tree" ]; then
		rm -rf "$session_tree"
	fi
	rm -f "${session_files[@]}"
}
