#!/usr/bin/env bash
# Fails when a source file includes one from a layer above its own, when SDL
# or Asio is included outside platform/, when OpenGL is used outside render/
# (the drawing layer; platform/ opens the context and decodes pictures), when
# anything but the frame loop reads the keyboard, pads or clock, calls the
# display or the audio device itself, or polls the network, or when code
# above platform/ draws from the C library's rand() or takes its sin, cos,
# atan2 or hypot. The layers, lowest first; each may include only itself and
# those before it.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform core render effects world view game duel menus app)

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

failures=0
for layer in "${layers[@]}"; do
    own=$(rank "$layer")
    for file in $(find "$layer" \( -name '*.h' -o -name '*.cpp' \) | sort); do
        while IFS=: read -r line target; do
            if [ "$(rank "${target%%/*}")" -gt "$own" ]; then
                echo "$file:$line: includes $target from a higher layer"
                failures=$((failures + 1))
            fi
        done < <(grep -n '^#include "' "$file" | sed 's@^\([0-9]*\):#include "\([^"]*\)".*@\1:\2@')
        if [ "$layer" != platform ]; then
            while IFS=: read -r line text; do
                echo "$file:$line: $text (only platform/ talks to SDL and Asio)"
                failures=$((failures + 1))
            done < <(grep -nE '^#include <(SDL|asio)' "$file" || true)
        fi
    done
done

# Only the drawing layer talks to OpenGL; main.cpp is checked too.
gl_use='(#include <GL/|#include <GLES|\bgl[A-Z][A-Za-z0-9]*\(|\bGL_[A-Z0-9_]+)'
for file in main.cpp $(find "${layers[@]}" \( -name '*.h' -o -name '*.cpp' \) | sort); do
    case "$file" in render/*) continue ;; esac
    while IFS=: read -r line text; do
        echo "$file:$line: $text (only render/ calls OpenGL)"
        failures=$((failures + 1))
    done < <(grep -nE "$gl_use" "$file" || true)
done

# Only app/, the frame loop and start-up, calls the devices above platform/
# and runs the sockets (a duel takes what arrived from its link in its own
# frame).
device_call='(Keyboard|Clock|Audio|Gamepad|Display)::[a-zA-Z]+\('
network_poll='(\bpollAll|[.>]poll)\('
below_app=("${layers[@]:1:${#layers[@]}-2}")
for file in $(find "${below_app[@]}" \( -name '*.h' -o -name '*.cpp' \) | sort); do
    while IFS=: read -r line text; do
        echo "$file:$line: $text (input, time, sound, the display and the network reach a mode through its frame)"
        failures=$((failures + 1))
    done < <(grep -nE "$device_call|$network_poll" "$file" || true)
done

# Whatever decides how a game plays or looks draws from the game's own
# generator and trigonometry, which give the same on every C library: a
# replay must end the same in the browser.
libc_draw='(\bs?rand\(|std::(sin|cos|atan2|hypot)\()'
for file in $(find "${layers[@]:1}" \( -name '*.h' -o -name '*.cpp' \) ! -path core/GameMath.cpp | sort); do
    while IFS=: read -r line text; do
        echo "$file:$line: $text (use gameRandom and gameMath: they give the same everywhere)"
        failures=$((failures + 1))
    done < <(grep -nE "$libc_draw" "$file" || true)
done

if [ "$failures" -gt 0 ]; then
    echo "$failures place(s) break the layering" >&2
    exit 1
fi
echo "layers: every include points down, only render/ calls OpenGL, only the frame loop reads input and time and polls the network, and the game draws its random numbers and angles itself"
