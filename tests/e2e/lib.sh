# Helpers for the end-to-end tests: a private Xvfb server, the game started in
# a scratch working folder, real key events through xdotool, screenshots.
# Every wait is for a condition, bounded by a deadline that only a fault (or a
# machine far busier than any test run) reaches, and the server and the game
# are stopped on exit. CTest runs each script in tests/support/sandbox.sh: a
# network and X socket folder of its own, so scripts run side by side.
set -euo pipefail

GAME="$1"
WORK="$(mktemp -d /tmp/korvane-e2e.XXXXXX)"
XVFB_PID=""
GAME_PID=""
export SDL_AUDIODRIVER=dummy
# The game keeps its settings here, never in the real home.
export XDG_CONFIG_HOME="$WORK/config"

# Every process this script has started and that still runs, children after
# their parents: games, Xvfb, xdotool and ImageMagick helpers.
# The subshell that does the listing (SKIP) is left out, with its ps.
descendants() {
  local root="$1" skip="${2:-$BASHPID}" child
  for child in $(ps -o pid= --ppid "$root" 2>/dev/null); do
    [ "$child" = "$skip" ] && continue
    echo "$child"
    descendants "$child" "$skip"
  done
}

# A stretch of play of fixed length (not a wait for something). Runs in the
# background so that a TERM or INT ends the script at once, not after it.
play_for() {
  sleep "$1" &
  wait $!
}

# wait_until SECONDS COMMAND [ARGS...]: runs COMMAND until it succeeds; fails
# (returns 1) once SECONDS have gone by without that.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Ends everything the script started, politely first, so that a failing, a
# timed-out or a stopped run leaves no Xvfb or game behind.
cleanup() {
  trap - TERM INT
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  local left _
  left=$(descendants $$ || true)
  [ -n "$left" ] && kill $left 2>/dev/null || true
  for _ in $(seq 40); do
    left=$(descendants $$ || true)
    [ -z "$left" ] && break
    sleep 0.05
  done
  [ -n "$left" ] && kill -KILL $left 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -n "${KEEP_E2E:-}" ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" >&2
  keep_evidence
  exit 1
}

# Copies the screenshots and logs of a failed run out of the scratch folder,
# which goes at exit, so that a failure seen once can still be looked at.
keep_evidence() {
  local kept
  kept=$(mktemp -d "${TMPDIR:-/tmp}/korvane-e2e-failed.XXXXXX") || return 0
  (cd "$WORK" && find . \( -name '*.png' -o -name '*.log' \) -print0 |
    xargs -0 -r cp --parents -t "$kept") 2>/dev/null || true
  echo "  screenshots and logs kept in $kept" >&2
}

# start_xvfb [SCREEN]: an X server (1280x1024 unless given) on a display
# number it picks itself. Without -noreset the server starts itself afresh
# whenever its last client leaves (a game that has quit, an xdotool call); a
# game that connects during that moment finds no server and SDL silently
# falls back to drawing in memory, so no window ever comes.
start_xvfb() {
  local fd_file="$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$fd_file" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until 30 test -s "$fd_file" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$fd_file")"
}

# game_window PID: the game's window. SDL may leave an earlier window of the game's unmapped beside the one it
# shows, and a capture of that one fails for good: a viewable window is taken
# first, else the first one found (a window not yet mapped, just created).
game_window() {
  local windows window
  windows=$(xdotool search --all --pid "$1" --name '^Korvane$' 2>/dev/null || true)
  for window in $windows; do
    if xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$window"
      return 0
    fi
  done
  echo "$windows" | head -n1
}

# wait_game_window PID WHAT: waits for the window of the game with PID and
# prints it; fails when the game ends first or no window comes.
wait_game_window() {
  local pid="$1" what="$2" window="" deadline=$((SECONDS + 60))
  while [ -z "$window" ]; do
    window=$(game_window "$pid" || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game in $what ended before its window opened"
    [ "$SECONDS" -lt "$deadline" ] || fail "no Korvane window appeared for $what"
    sleep 0.05
  done
  echo "$window"
}

# The keys the tests press, let go on the X server itself. A release that was
# never sent (xdotool stopped while the window it sent to went away) leaves a
# key down there, and the next game started would take it as held, and a held
# Escape as a press: the menu would quit at once.
release_keys() { timeout 5 xdotool keyup Escape Return space Up Down Left Right 2>/dev/null || true; }

# Starts the game windowed in the scratch folder; output goes to game.log.
start_game() { start_game_with; }

# start_game_with ARGS...: like start_game, with the game's options.
start_game_with() {
  release_keys
  touch "$WORK/fullscreen.fix"
  (cd "$WORK" && exec "$GAME" "$@" </dev/null >"$WORK/game.log" 2>&1) &
  GAME_PID=$!
  WINDOW=$(wait_game_window "$GAME_PID" "$WORK")
  timeout 10 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# press KEY [HOLD]: a key pressed, held for HOLD seconds (none unless given:
# the game sees every change of a key for a frame at least, so even a tap
# counts, and taps sent one after another count one by one) and let go. A tap
# is one xdotool call, down and up together: two calls can lie a loaded
# machine's second apart, and a menu key held past 300 ms steps again.
press() {
  local key="$1" hold="${2:-0}"
  if [ "$hold" = 0 ]; then
    timeout 5 xdotool keydown "$key" keyup "$key" || true
    return
  fi
  xdotool keydown "$key"
  play_for "$hold"
  timeout 5 xdotool keyup "$key" || true
}

# Waits up to N seconds for the game to exit; sets EXIT_CODE to its exit code.
# Call it in this shell, never in $(...) (see wait_pid_exit).
wait_exit() {
  wait_pid_exit "$GAME_PID" "$1"
  GAME_PID=""
}

# screenshot NAME: the game's window as NAME.png; prints its path. A capture
# is bounded: import can hang for good on a window destroyed under it.
screenshot() {
  refresh_window
  screenshot_of "$WINDOW" "$1"
}

# The window of the game started by start_game, looked up again: the one
# found first may have been one that SDL did not go on to show.
refresh_window() {
  local window
  [ -n "${GAME_PID:-}" ] || return 0
  window=$(game_window "$GAME_PID" || true)
  [ -z "$window" ] || WINDOW=$window
}

# Prints the percentage of pixels brighter than black in a screenshot.
lit_percent() {
  convert "$1" -colorspace Gray -threshold 8% -format '%[fx:mean*100]' info:
}

# True when the main menu's red underline shows, i.e. the ring is at rest.
menu_at_rest() {
  refresh_window
  menu_at_rest_in "$WINDOW"
}

# Waits (bounded) until the menu's ring has stopped turning.
wait_menu_at_rest() { wait_until 30 menu_at_rest || fail "the menu ring never came to rest"; }

# True when the shield gauge fills its curved band in the bottom-left corner.
gauge_shown() {
  local r g b x y
  for x in 104 110 116 122; do
    for y in 700 720 740; do
      read -r r g b <<<"$(pixel_at "$1" $x $y)"
      [ "$g" -gt 150 ] && [ "$r" -lt 100 ] && return 0
    done
  done
  return 1
}

# True when the ammunition gauge in a screenshot is nearly full: its red fill
# reaches the row at y 560 only above about 80 %.
ammo_full() {
  local red
  red=$(convert "$1" -crop 200x1+824+560 +repage -fx '(r>0.6&&g<0.3)?1:0' -format '%[fx:int(mean*200)]' info:)
  [ "$red" -gt 10 ]
}
ammo_used() { ! ammo_full "$1"; }

# start_single_player [SHOT]: Enter on the menu (at rest) until a game shows
# its shield gauge; SHOT names the screenshot that shows it.
start_single_player() {
  local shot="${1:-game}"
  wait_menu_at_rest
  press Return
  wait_until 30 shows gauge_shown "$shot" || fail "Enter on the menu did not start a game"
}

# shows CHECK NAME [WINDOW]: a screenshot NAME of the game's window (or of
# WINDOW) that CHECK accepts.
shows() { "$1" "$(screenshot_of "${3:-$WINDOW}" "$2")"; }

# Prints "r g b" (0..255) of one pixel.
pixel_at() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# --- Two games at once (the duel) ---

# start_xvfb with a screen wide enough for two 1024x768 windows side by side:
# a window that covers part of another spoils that one's screenshots.
start_wide_xvfb() { start_xvfb 2080x800; }

# Starts one more game windowed in the subfolder NAME of the scratch folder
# (output in NAME/game.log) and moves its window to x = LEFT. Sets STARTED_PID
# and STARTED_WINDOW; stopping that game is the caller's job. The windows of
# two games have the same title, so the window is found by the game's PID.
# Options after LEFT are the game's own.
start_game_in() {
  local name="$1" left="$2" dir="$WORK/$1"
  shift 2
  release_keys
  mkdir -p "$dir"
  touch "$dir/fullscreen.fix"
  # One game waits while the test works on the other, longer than the main
  # menu waits before it shows a duel by itself.
  (cd "$dir" && exec "$GAME" --no-attract "$@" </dev/null >"$dir/game.log" 2>&1) &
  STARTED_PID=$!
  STARTED_WINDOW=$(wait_game_window "$STARTED_PID" "$name")
  timeout 10 xdotool windowmove --sync "$STARTED_WINDOW" "$left" 0 || fail "the window for $name did not move"
}

# screenshot_of WINDOW NAME: like screenshot, for one of several windows.
screenshot_of() {
  rm -f "$WORK/$2.png"
  timeout 10 import -window "$1" "$WORK/$2.png" || true
  [ -n "${SHOTS:-}" ] && [ -f "$WORK/$2.png" ] && mkdir -p "$SHOTS" && cp "$WORK/$2.png" "$SHOTS/"
  echo "$WORK/$2.png"
}

# press_in WINDOW KEY [HOLD]: like press, sent to that window only. A key that
# ends the program (a held Escape) may close the window before it is let go.
press_in() {
  local window="$1" key="$2" hold="${3:-0}"
  if [ "$hold" = 0 ]; then
    timeout 5 xdotool keydown --window "$window" "$key" keyup --window "$window" "$key" 2>/dev/null || true
    return
  fi
  xdotool keydown --window "$window" "$key"
  play_for "$hold"
  timeout 5 xdotool keyup --window "$window" "$key" 2>/dev/null || true
}

# region_lit FILE GEOMETRY [THRESHOLD]: the percentage of pixels brighter than
# THRESHOLD (8% unless given) in one rectangle (WxH+X+Y) of a screenshot.
region_lit() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold "${3:-8%}" -format '%[fx:mean*100]' info:
}

# True when percentage A is above B.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# True when a menu's red underline shows at y 397..401 anywhere between x 560
# and 860, i.e. the ring (of either menu) is at rest.
menu_at_rest_in() {
  local shot red
  shot=$(screenshot_of "$1" "rest_$1")
  red=$(convert "$shot" -crop 300x5+560+397 +repage -fx '(r>0.47&&g<0.31)?1:0' -format '%[fx:mean]' info:)
  above "$red" 0
}

# wait_menu_at_rest for one of several windows.
wait_menu_at_rest_in() { wait_until 30 menu_at_rest_in "$1" || fail "the menu ring in window $1 never came to rest"; }

# The red pixels of a menu's underline (0 while the ring turns), which grow
# with the width of the selected entry's text.
underline_length() {
  convert "$1" -crop 300x5+560+397 +repage -fx '(r>0.47&&g<0.31)?1:0' -format '%[fx:round(mean*1500)]' info:
}

# wait_menu_moved WINDOW LENGTH: after a key that turns the ring or changes the
# page, waits (bounded) until the ring rests again on another entry: the turn
# was seen (no underline) or the underline's length is no longer LENGTH.
wait_menu_moved() {
  local window="$1" before="$2" moved="" length shot deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    shot=$(screenshot_of "$window" "moved_$window")
    length=$(underline_length "$shot")
    [ "$length" = 0 ] && moved=1
    [ "$length" != 0 ] && [ -n "$moved" ] && return 0
    [ "$length" != 0 ] && [ "$length" != "$before" ] && return 0
    sleep 0.05
  done
  fail "the menu in window $window did not move to another entry"
}

# The underline's length in a window now.
underline_now() { underline_length "$(screenshot_of "$1" "before_$1")"; }

# One turn of the ring in a window (KEY Up or Down), waiting until it rests
# on the next entry.
menu_step_in() {
  wait_menu_at_rest_in "$1"
  local before
  before=$(underline_now "$1")
  press_in "$1" "$2"
  wait_menu_moved "$1" "$before"
}

# Enter on a menu entry that opens another page or menu, waiting until it
# shows at rest.
menu_enter_in() {
  wait_menu_at_rest_in "$1"
  local before
  before=$(underline_now "$1")
  press_in "$1" Return
  wait_menu_moved "$1" "$before"
}

# wait_pid_exit PID SECONDS: waits (bounded) for a game started by
# start_game_in to exit; sets EXIT_CODE to its exit code. Like wait_exit, call
# it in this shell, never in $(...): a subshell cannot collect the exit status
# of a process its parent started, and would report a made-up one.
wait_pid_exit() {
  local pid="$1" seconds="$2"
  wait_until "$seconds" eval '! kill -0 "$pid" 2>/dev/null' ||
    fail "the game with PID $pid did not exit within ${seconds}s"
  EXIT_CODE=0
  wait "$pid" || EXIT_CODE=$?
}

# --- Duels set up through the menus, for the tests of broken-off duels ---

# wait_listening PORT: waits (bounded, 30 s) until a program listens on the
# TCP port of this machine.
listening() { ss -Htln "sport = :$1" 2>/dev/null | grep -q .; }
wait_listening() { wait_until 30 listening "$1"; }

# open_netgame_in WINDOW: from the main menu, "2 Player Netgame".
open_netgame_in() {
  wait_menu_at_rest_in "$1"
  menu_step_in "$1" Down
  menu_step_in "$1" Down
  press_in "$1" Return
}

# host_duel_in WINDOW: from the network menu, "Host Game", then "Start Server";
# returns once the host listens on the game's port.
host_duel_in() {
  menu_enter_in "$1"
  wait_menu_at_rest_in "$1"
  press_in "$1" Return
  wait_listening 16777 || fail "the host did not open its port"
}

# True while a field of the set-up menu is being edited: its underline has
# left the ring for the field.
editing_field_in() { [ "$(underline_now "$1")" = 0 ]; }

# passed_since NANOSECONDS MILLISECONDS: true once that long has gone by.
passed_since() { [ $(($(date +%s%N) - $1)) -ge $(($2 * 1000000)) ]; }

# edit_field_in WINDOW KEYS...: Enter on the selected field of the set-up
# menu, once the field shows it is being edited the KEYS (xdotool key names)
# or, with "type TEXT", the text, then Enter, waiting until the menu is back.
# The menu takes Enter at most once in 300 ms, counted from the frame that
# opened the field; that frame came before the field showed, so the closing
# Enter goes at least 350 ms after the field was seen open.
edit_field_in() {
  local window="$1" opened
  shift
  wait_menu_at_rest_in "$window"
  press_in "$window" Return
  wait_until 30 editing_field_in "$window" || fail "the field in window $window did not open for editing"
  opened=$(date +%s%N)
  if [ "$1" = type ]; then
    xdotool type --window "$window" "$2"
  else
    xdotool key --window "$window" "$@"
  fi
  wait_until 5 passed_since "$opened" 350
  press_in "$window" Return
  wait_menu_at_rest_in "$window"
}

# join_duel_in WINDOW ADDRESS: from the network menu, "Join Game", the address
# typed into "Set Server IP Address", then back up to "Connect To Server".
join_duel_in() {
  local window="$1" address="$2"
  menu_step_in "$window" Down
  menu_enter_in "$window"
  menu_step_in "$window" Down
  menu_step_in "$window" Down
  edit_field_in "$window" type "$address"
  menu_step_in "$window" Up
  menu_step_in "$window" Up
  press_in "$window" Return
}

# duel_scoreboard FILE: percentage of the scoreboard's corner that is near
# white. The names and frags are white (about 16 % of it); a grey asteroid
# drifting under the corner is lit well past half brightness but never white.
duel_scoreboard() {
  convert "$1" -crop 200x50+818+6 +repage -fx '(r>0.85&&g>0.85&&b>0.85)?1:0' -format '%[fx:mean*100]' info:
}

# True when a line of text runs across the middle of the screen, as the
# host's "Client Quit - Waiting For Player" does: each of six boxes spread
# over 320 px of the band of centred messages has lit pixels.
duel_wide_centre_line() {
  local x
  for x in 350 414 478 542 606 630; do
    above "$(region_lit "$1" "40x20+$x+386")" 0 || return 1
  done
}

# True when a screenshot shows the host waiting for a player: no scoreboard,
# and its "Client Quit - Waiting For Player" across the middle.
host_waiting_shown() { ! above "$(duel_scoreboard "$1")" 3 && duel_wide_centre_line "$1"; }

# True when the window shows the scoreboard, i.e. a round has begun there.
round_shown_in() { above "$(duel_scoreboard "$(screenshot_of "$1" "round_$1")")" 10; }

# True when the round is under way in the window: the scoreboard shows and
# "Round Beginning" has given way to play.
under_way_in() {
  local shot
  shot=$(screenshot_of "$1" "under_way_$1")
  above "$(duel_scoreboard "$shot")" 10 && ! duel_wide_centre_line "$shot"
}

# wait_duel_round WINDOW...: waits (bounded, 30 s) until each window shows
# the scoreboard, i.e. the round has begun on every side.
wait_duel_round() {
  local window
  for window in "$@"; do
    wait_until 30 round_shown_in "$window" || return 1
  done
}

# wait_under_way WINDOW...: waits (bounded) until the round is under way on
# every side.
wait_under_way() {
  local window
  for window in "$@"; do
    wait_until 30 under_way_in "$window" || fail "the round did not get under way in window $window"
  done
}

# vm_rss_kb PID: the resident memory of a process in kB.
vm_rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# quit_with_escape_in WINDOW: Escape, screen by screen, until the program has
# ended. Each press leaves one screen (the duel, the setup menu, the main
# menu): a key still held when a screen comes back is not seen there, so every
# screen takes a fresh press. Each press waits up to 1 s for the window to go
# before the next (one sent sooner still counts, in its turn); a release is
# bounded, as xdotool can hang for good when the window is destroyed while it
# sends to it.
quit_with_escape_in() {
  local window="$1"
  for _ in 1 2 3 4 5 6; do
    xdotool getwindowname "$window" >/dev/null 2>&1 || return 0
    # The window can close between the look and the key: that is the goal.
    press_in "$window" Escape 2>/dev/null || true
    wait_until 1 eval '! xdotool getwindowname "$window" >/dev/null 2>&1' && return 0
  done
}

# --- The game started with options (a duel from the command line) ---

# True while any TCP socket of this machine listens (in a test's sandbox, the
# network is the game's own). The listeners are kept in listeners.log.
tcp_listening() {
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk '$4 == "0A" { found = 1 } END { exit !found }' || return 1
  ss -Htlnp >"$WORK/listeners.log" 2>&1 || true
}

# watch_listening: from now until stop_watching_listening, notes in
# listened.log every moment a TCP socket listens, checking 20 times a second.
watch_listening() {
  rm -f "$WORK/stop_watching" "$WORK/listened.log"
  (
    until [ -e "$WORK/stop_watching" ]; do
      if tcp_listening; then cat "$WORK/listeners.log" >>"$WORK/listened.log"; fi
      sleep 0.05
    done
  ) &
  WATCH_PID=$!
}

# stop_watching_listening: ends the watch (after one last look); fails the
# test when a socket listened at any moment.
stop_watching_listening() {
  touch "$WORK/stop_watching"
  wait "$WATCH_PID" 2>/dev/null || true
  if [ -s "$WORK/listened.log" ] || tcp_listening; then
    fail "a TCP socket listened: $(sort -u "$WORK/listened.log" "$WORK/listeners.log" 2>/dev/null | tr '\n' ' ')"
  fi
}

# text_extent FILE Y HEIGHT: "LEFT RIGHT" of the line of near-white text
# centred on the screen in the band of rows Y..Y+HEIGHT: the lit columns
# reached from the centre across gaps of at most a word space (11 px). Prints
# "0 0" when the band is dark about the centre.
text_extent() {
  convert "$1" -crop "1024x$3+0+$2" +repage -fx '(r>0.85&&g>0.85&&b>0.85)?1:0' -scale 1024x1! txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $4 > 0 { lit[$1] = 1 }
      END {
        for (x = 497; x <= 527 && !(x in lit); ++x) {}
        if (x > 527) { print "0 0"; exit }
        left = x; right = x
        for (x = left; x >= 0 && left - x <= 12; --x) if (x in lit) left = x
        for (x = right; x < 1024 && x - right <= 12; ++x) if (x in lit) right = x
        print left, right
      }'
}

# The width in pixels of a line of text centred on x 512 (0 when there is
# none), measured on its narrower side of the centre, so that a star beside
# one end of it does not count.
text_width() {
  local left right
  read -r left right <<<"$(text_extent "$@")"
  if [ "$right" = 0 ]; then
    echo 0
  elif [ $((512 - left)) -lt $((right + 1 - 512)) ]; then
    echo $((2 * (512 - left)))
  else
    echo $((2 * (right + 1 - 512)))
  fi
}

# The duel's centred message has its first line at y 386..406 and the next
# ones 26 px apart; every message but the match's end is one line.
duel_message_line_width() { text_width "$1" $((386 + 26 * $2)) 20; }

# wait_winner_line WIDTH TEXT: the first line of the end-of-match message is
# WIDTH px wide (give or take 2), as TEXT is. The message stays up once the
# match is over, but a shot or a spark flying across it spoils a picture now
# and then: the next one is clear.
winner_line_is() {
  local width
  width=$(duel_message_line_width "$(screenshot winner)" 0)
  echo "$width" >"$WORK/winner_width"
  [ "$width" -ge $(($1 - 2)) ] && [ "$width" -le $(($1 + 2)) ]
}
wait_winner_line() {
  wait_until 30 winner_line_is "$1" ||
    fail "the winner's line is $(cat "$WORK/winner_width") px wide, not the $1 px of \"$2\""
}

# True when a screenshot shows the host's end of a match: three centred lines,
# the last two as wide as "Press R to restart" (164 px) and "Press Enter to
# quit" (176 px).
match_over_shown() {
  local restart quit
  restart=$(duel_message_line_width "$1" 1)
  quit=$(duel_message_line_width "$1" 2)
  [ "$restart" -ge 158 ] && [ "$restart" -le 170 ] && [ "$quit" -ge 170 ] && [ "$quit" -le 182 ]
}
