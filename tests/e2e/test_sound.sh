# Sound on (lib.sh picks the dummy audio driver): the game opens the audio
# device and loads every sound without a complaint, a single-player game is
# started, the ship flies and fires, M mutes and unmutes, and Escape (in the
# game, then in the menu) exits with 0. Then the same again with --no-sound,
# which opens no audio device at all.
source "$(dirname "$0")/lib.sh"

# True while the game runs an audio playback thread (SDL names it SDLAudioP...).
audio_thread_running() {
  grep -qs '^SDLAudioP' /proc/"$GAME_PID"/task/*/comm
}

# Escape in the game, then Escape in the menu. A press that comes and goes
# between two of the game's event pumps is never seen, and one held over the
# game's last frame is seen by the menu as well (which then quits at once, as
# it should), so the press is held a little longer on each try.
leave_game() {
  local hold
  for hold in 0.005 0.01 0.02 0.03 0.05 0.08 0.12 0.2; do
    xdotool keydown Escape
    sleep "$hold"
    xdotool keyup Escape
    sleep 1
    kill -0 "$GAME_PID" 2>/dev/null || return 0
    if menu_at_rest; then
      press Escape
      return 0
    fi
  done
  fail "[$1] Escape did not leave the game"
}

# Starts the game with the given options, plays a little and leaves it.
play_session() {
  local label="$1"
  shift
  local wrapper="$WORK/korvane-$label"
  printf '#!/bin/sh\nexec "%s" %s "$@"\n' "$ORIGINAL_GAME" "$*" >"$wrapper"
  chmod +x "$wrapper"
  GAME="$wrapper"
  start_game
  wait_menu_at_rest
  start_single_player "game_$label"

  # The ship thrusts and turns during the level's announcement, then fires.
  xdotool keydown Up keydown Left
  sleep 1
  xdotool keyup Up
  sleep 2.4
  xdotool keydown space
  sleep 1.2
  xdotool keyup space keyup Left
  press m
  press Up 0.5
  press m
  SOUND_THREAD=0
  audio_thread_running && SOUND_THREAD=1

  leave_game "$label"
  local code
  wait_exit 10
  code=$EXIT_CODE
  [ "$code" = 0 ] || fail "[$label] exit code $code after Escape in the menu"
  if grep -Eq 'No audio device|Playing without' "$WORK/game.log"; then
    fail "[$label] the game complained about its sound"
  fi
}

ORIGINAL_GAME="$(realpath "$GAME")"
start_xvfb

play_session sound
[ "$SOUND_THREAD" = 1 ] || fail "with sound on, no audio thread was running"

play_session silent --no-sound
[ "$SOUND_THREAD" = 0 ] || fail "with --no-sound, an audio thread was running"
echo "PASS"
