#!/usr/bin/env bash
# Runs a command with a network of its own that holds only loopback, and a
# folder of X server sockets of its own, so that tests started side by side
# can each listen on the duel's fixed port and start an X server, and none can
# reach another machine, whatever it is told, or touch another X server.
#
#   tests/support/sandbox.sh COMMAND [ARGS...]
#
# As root the namespaces are made directly; as another user inside a user
# namespace of its own, in which the command still runs as that user (so a
# read-only folder stays read-only for it). Where the system allows neither,
# the command runs under the shared lock /tmp/korvane-tests.lock instead: one
# such command at a time on this machine, slower but still correct.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

# Each X server finds display 0 free in a network of its own, and an X server
# replaces the socket and the compiled keymap of any other with its number; so
# each gets empty folders for them that only it sees.
private_folder() { echo "mkdir -p $1 && mount -t tmpfs -o mode=1777 korvane-test $1"; }
prepare="ip link set lo up && $(private_folder /tmp/.X11-unix) && $(private_folder /var/lib/xkb)"
if [ "$(id -u)" = 0 ]; then
  sandbox=(unshare --net --mount --propagation private -- bash -c "$prepare && exec \"\$@\"" sandbox)
else
  # Root of a new user namespace to prepare the others, then mapped back to
  # its own user for the command.
  sandbox=(unshare --user --map-root-user --net --mount --propagation private -- bash -c
    "$prepare && exec unshare --user --map-user=$(id -u) --map-group=$(id -g) -- \"\$@\"" sandbox)
fi

# The software renderer starts a thread per core in every game by default; with
# a score of games and test programs side by side that is hundreds of threads
# fighting over the cores, and a frame can take seconds. Two each is plenty for
# a 1024x768 screen.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

if "${sandbox[@]}" true 2>/dev/null; then
  exec "${sandbox[@]}" "$@"
fi
echo "sandbox: no namespaces here; running under /tmp/korvane-tests.lock" >&2
exec flock /tmp/korvane-tests.lock "$@"
