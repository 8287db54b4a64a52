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

# Escape in the game, then Escape in the menu: each tap counts once, on the
# screen it reaches.
leave_game() {
  press Escape
  wait_menu_at_rest
  kill -0 "$GAME_PID" 2>/dev/null || fail "[$1] the Escape that left the game also ended the program"
  press Escape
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
  start_single_player "game_$label"

  # A stretch of play: the ship thrusts and turns, fires while turning, and
  # thrusts again with the sound muted.
  xdotool keydown Up keydown Left
  play_for 1
  xdotool keyup Up keydown space
  wait_until 30 shows ammo_used "ammo_$label" || { xdotool keyup space keyup Left; fail "[$label] the ship did not fire"; }
  xdotool keyup space keyup Left
  press m
  press Up 0.5
  press m
  SOUND_THREAD=0
  audio_thread_running && SOUND_THREAD=1

  leave_game "$label"
  local code
  wait_exit 30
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
