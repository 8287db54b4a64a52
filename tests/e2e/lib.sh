# Helpers for the end-to-end tests: a private Xvfb server, the game started in
# a scratch working folder, real key events through xdotool, screenshots.
# Every wait is bounded, and the server and the game are stopped on exit.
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

fail() { echo "FAIL: $*" >&2; [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" >&2; exit 1; }

start_xvfb() {
  local fd_file="$WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  [ -s "$fd_file" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"
}

# Starts the game windowed in the scratch folder; output goes to game.log.
start_game() {
  touch "$WORK/fullscreen.fix"
  (cd "$WORK" && exec "$GAME" </dev/null >"$WORK/game.log" 2>&1) &
  GAME_PID=$!
  WINDOW=""
  for _ in $(seq 200); do
    WINDOW=$(xdotool search --name '^Korvane$' 2>/dev/null | head -n1 || true)
    [ -n "$WINDOW" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.05
  done
  [ -n "$WINDOW" ] || fail "no Korvane window appeared"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# Holds a key long enough for the game's frame loop to see it down.
press() {
  local key="$1" hold="${2:-0.12}"
  xdotool keydown "$key"
  sleep "$hold"
  timeout 5 xdotool keyup "$key" || true
  sleep 0.05
}

# Waits up to N seconds for the game to exit; sets EXIT_CODE to its exit code.
# Call it in this shell, never in $(...) (see wait_pid_exit).
wait_exit() {
  local seconds="$1"
  for _ in $(seq $((seconds * 20))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      EXIT_CODE=0
      wait "$GAME_PID" || EXIT_CODE=$?
      GAME_PID=""
      return 0
    fi
    sleep 0.05
  done
  fail "the game did not exit within ${seconds}s"
}

screenshot() {
  import -window "$WINDOW" "$WORK/$1.png"
  [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && cp "$WORK/$1.png" "$SHOTS/"
  echo "$WORK/$1.png"
}

# Prints the percentage of pixels brighter than black in a screenshot.
lit_percent() {
  convert "$1" -colorspace Gray -threshold 8% -format '%[fx:mean*100]' info:
}

# True when the main menu's red underline shows, i.e. the ring is at rest.
menu_at_rest() {
  local shot
  shot=$(screenshot rest)
  local y r g b
  for y in 398 399 400; do
    read -r r g b <<<"$(pixel_at "$shot" 660 "$y")"
    [ "$r" -gt 120 ] && [ "$g" -lt 80 ] && return 0
  done
  return 1
}

# Waits (bounded) until the menu's ring has stopped turning.
wait_menu_at_rest() {
  for _ in $(seq 100); do
    menu_at_rest && return 0
    sleep 0.1
  done
  fail "the menu ring never came to rest"
}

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

# start_single_player [SHOT]: Enter on the menu (at rest) until a game shows
# its shield gauge; SHOT names the screenshot that shows it.
start_single_player() {
  local shot="${1:-game}" _try _wait
  for _try in 1 2 3; do
    press Return
    for _wait in $(seq 8); do
      gauge_shown "$(screenshot "$shot")" && return 0
      sleep 0.25
    done
  done
  fail "Enter on the menu did not start a game"
}

# Prints "r g b" (0..255) of one pixel.
pixel_at() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# --- Two games at once (the duel) ---

# start_xvfb with a screen wide enough for two 1024x768 windows side by side:
# a window that covers part of another spoils that one's screenshots.
start_wide_xvfb() {
  local fd_file="$WORK/display"
  Xvfb -displayfd 3 -screen 0 2080x800x24 -nolisten tcp 3>"$fd_file" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  [ -s "$fd_file" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"
}

# Starts one more game windowed in the subfolder NAME of the scratch folder
# (output in NAME/game.log) and moves its window to x = LEFT. Sets STARTED_PID
# and STARTED_WINDOW; stopping that game is the caller's job. The windows of
# two games have the same title, so the window is found by the game's PID.
start_game_in() {
  local name="$1" left="$2" dir="$WORK/$1"
  mkdir -p "$dir"
  touch "$dir/fullscreen.fix"
  (cd "$dir" && exec "$GAME" </dev/null >"$dir/game.log" 2>&1) &
  STARTED_PID=$!
  STARTED_WINDOW=""
  for _ in $(seq 200); do
    STARTED_WINDOW=$(xdotool search --all --pid "$STARTED_PID" --name '^Korvane$' 2>/dev/null | head -n1 || true)
    [ -n "$STARTED_WINDOW" ] && break
    kill -0 "$STARTED_PID" 2>/dev/null || fail "the game in $name ended before its window opened"
    sleep 0.05
  done
  [ -n "$STARTED_WINDOW" ] || fail "no Korvane window appeared for $name"
  timeout 5 xdotool windowmove --sync "$STARTED_WINDOW" "$left" 0 || fail "the window for $name did not move"
}

# screenshot_of WINDOW NAME: like screenshot, for one of several windows.
screenshot_of() {
  import -window "$1" "$WORK/$2.png"
  [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && cp "$WORK/$2.png" "$SHOTS/"
  echo "$WORK/$2.png"
}

# press_in WINDOW KEY [HOLD]: like press, sent to that window only. A key that
# ends the program (a held Escape) may close the window before it is let go.
press_in() {
  local window="$1" key="$2" hold="${3:-0.12}"
  xdotool keydown --window "$window" "$key"
  sleep "$hold"
  timeout 5 xdotool keyup --window "$window" "$key" 2>/dev/null || true
  sleep 0.05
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
wait_menu_at_rest_in() {
  for _ in $(seq 100); do
    menu_at_rest_in "$1" && return 0
    sleep 0.1
  done
  fail "the menu ring in window $1 never came to rest"
}

# The red pixels of a menu's underline (0 while the ring turns), which grow
# with the width of the selected entry's text.
underline_length() {
  convert "$1" -crop 300x5+560+397 +repage -fx '(r>0.47&&g<0.31)?1:0' -format '%[fx:round(mean*1500)]' info:
}

# wait_menu_moved WINDOW LENGTH: after a key that turns the ring or changes the
# page, waits (bounded) until the ring rests again on another entry: the turn
# was seen (no underline) or the underline's length is no longer LENGTH.
wait_menu_moved() {
  local window="$1" before="$2" moved="" length shot
  for _ in $(seq 100); do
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
  press_in "$1" "$2" 0.2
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
  for _ in $(seq $((seconds * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_CODE=0
      wait "$pid" || EXIT_CODE=$?
      return 0
    fi
    sleep 0.05
  done
  fail "the game with PID $pid did not exit within ${seconds}s"
}

# --- Duels set up through the menus, for the tests of broken-off duels ---

# wait_listening PORT: waits (bounded, 10 s) until a program listens on the
# TCP port of this machine.
wait_listening() {
  for _ in $(seq 200); do
    ss -Htln "sport = :$1" 2>/dev/null | grep -q . && return 0
    sleep 0.05
  done
  return 1
}

# open_netgame_in WINDOW: from the main menu, "2 Player Netgame".
open_netgame_in() {
  wait_menu_at_rest_in "$1"
  menu_step_in "$1" Down
  menu_step_in "$1" Down
  press_in "$1" Return
}

# host_duel_in WINDOW: from the network menu, "Host Game", then "Start Server".
host_duel_in() {
  menu_enter_in "$1"
  press_in "$1" Return
}

# join_duel_in WINDOW ADDRESS: from the network menu, "Join Game", the address
# typed into "Set Server IP Address", then back up to "Connect To Server".
join_duel_in() {
  local window="$1" address="$2"
  menu_step_in "$window" Down
  menu_enter_in "$window"
  menu_step_in "$window" Down
  menu_step_in "$window" Down
  press_in "$window" Return
  sleep 0.4
  xdotool type --window "$window" --delay 120 "$address"
  sleep 0.4
  press_in "$window" Return
  sleep 0.4
  menu_step_in "$window" Up
  menu_step_in "$window" Up
  press_in "$window" Return
}

# duel_scoreboard FILE: percentage lit of the scoreboard's corner. The names
# and frags are white; stars and grey asteroids stay below half brightness.
duel_scoreboard() { region_lit "$1" 200x50+818+6 50%; }

# True when a line of text runs across the middle of the screen, as the
# host's "Client Quit - Waiting For Player" does: each of six boxes spread
# over 320 px of the band of centred messages has lit pixels.
duel_wide_centre_line() {
  local x
  for x in 350 414 478 542 606 630; do
    above "$(region_lit "$1" "40x20+$x+386")" 0 || return 1
  done
}

# wait_duel_round WINDOW...: waits (bounded, 10 s) until each window shows
# the scoreboard, i.e. the round has begun on every side.
wait_duel_round() {
  local window shot all
  for _ in $(seq 40); do
    all=1
    for window in "$@"; do
      shot=$(screenshot_of "$window" "round_$window")
      above "$(duel_scoreboard "$shot")" 10 || { all=0; break; }
    done
    [ "$all" = 1 ] && return 0
    sleep 0.25
  done
  return 1
}

# vm_rss_kb PID: the resident memory of a process in kB.
vm_rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# quit_with_escape_in WINDOW: Escape, screen by screen, until the program has
# ended. Each press leaves one screen (the duel, the setup menu, the main
# menu): a key still held when a screen comes back is not seen there, so every
# screen takes a fresh press. Each press waits up to 2 s for the window to go
# before the next; a release is bounded, as xdotool can hang for good when the
# window is destroyed while it sends to it.
quit_with_escape_in() {
  local window="$1"
  for _ in 1 2 3 4 5 6; do
    xdotool getwindowname "$window" >/dev/null 2>&1 || return 0
    press_in "$window" Escape
    for _ in $(seq 20); do
      xdotool getwindowname "$window" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
  done
}
