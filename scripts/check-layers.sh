#!/usr/bin/env bash
# What the build cannot see of the layering. The build itself
# (cmake/KorvaneLayers.cmake) makes each layer a library that sees only its
# own headers and those of the layers it builds on, and reaches OpenGL, SDL,
# Asio, Xlib and toml++ only where the layer's CMakeLists.txt names them, so
# an upward include or a stray library use in any compiled source fails to
# compile. This script checks what no compile of a layer shows:
# - headers that no source of their own layer includes (an upward include or
#   a library's header in one would surface only in whoever includes it),
#   and main.cpp, which sees everything, for OpenGL;
# - that only app/, the frame loop, reads the keyboard, pads or clock, calls
#   the display or the audio device itself, or polls the network;
# - that code above platform/ never draws from the C library's rand() or
#   takes its sin, cos, atan2 or hypot.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers, lowest first, as the top CMakeLists.txt lists them.
read -r -a layers < <(sed -n 's/^set(KORVANE_LAYERS \(.*\))$/\1/p' CMakeLists.txt)
[ ${#layers[@]} -gt 0 ] || { echo "no set(KORVANE_LAYERS ...) line in CMakeLists.txt" >&2; exit 1; }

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
    for file in $(find "$layer" -name '*.h' | sort); do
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

# Only the drawing layer talks to OpenGL.
gl_use='(#include <GL/|#include <GLES|\bgl[A-Z][A-Za-z0-9]*\(|\bGL_[A-Z0-9_]+)'
for file in main.cpp $(find "${layers[@]}" -name '*.h' | sort); do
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
echo "layers: every header includes down and only render/'s use OpenGL, only the frame loop reads input and time and polls the network, and the game draws its random numbers and angles itself (the build keeps the rest)"
