#!/usr/bin/env python3
"""A slow, choppy link between two copies of the game, on loopback only.

Listens on 127.0.0.1 (a free port unless --port is given) and relays each
connection to 127.0.0.1:--to. Every chunk read from either side is held for
--delay milliseconds plus up to --jitter either way, keeping the order, and
then written out in pieces of 1 to --piece bytes, one send each, so the
receiver sees the stream cut at arbitrary places.

Once listening it writes the port to --port-file (for a test to wait on);
on SIGTERM it writes its counts (connections, chunks, pieces) to --stats-file.
"""

import argparse
import os
import random
import signal
import socket
import sys
import threading
import time
from collections import deque

LOOPBACK = "127.0.0.1"


class Counts:
    def __init__(self):
        self.lock = threading.Lock()
        self.connections = 0
        self.chunks = 0
        self.pieces = 0

    def add(self, field, amount=1):
        with self.lock:
            setattr(self, field, getattr(self, field) + amount)

    def line(self):
        with self.lock:
            return f"connections {self.connections} chunks {self.chunks} pieces {self.pieces}\n"


class Direction:
    """One way of one connection: a reader that stamps chunks with their
    due time and a writer that sends them in pieces when they are due."""

    def __init__(self, source, sink, options, counts):
        self.source, self.sink = source, sink
        self.options, self.counts = options, counts
        self.queue = deque()
        self.ready = threading.Condition()
        self.closed = False
        self.last_due = 0.0

    def start(self):
        threading.Thread(target=self.read, daemon=True).start()
        threading.Thread(target=self.write, daemon=True).start()

    def read(self):
        try:
            while True:
                chunk = self.source.recv(4096)
                if not chunk:
                    break
                jitter = random.uniform(-self.options.jitter, self.options.jitter)
                # Never earlier than the chunk before: TCP keeps the order.
                due = max(time.monotonic() + (self.options.delay + jitter) / 1000.0, self.last_due)
                self.last_due = due
                with self.ready:
                    self.queue.append((due, chunk))
                    self.ready.notify()
                self.counts.add("chunks")
        except OSError:
            pass
        with self.ready:
            self.closed = True
            self.ready.notify()

    def write(self):
        try:
            while True:
                with self.ready:
                    while not self.queue and not self.closed:
                        self.ready.wait()
                    if not self.queue:
                        break
                    due, chunk = self.queue.popleft()
                time.sleep(max(0.0, due - time.monotonic()))
                self.send_in_pieces(chunk)
            self.sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def send_in_pieces(self, chunk):
        at = 0
        while at < len(chunk):
            size = random.randint(1, self.options.piece)
            self.sink.sendall(chunk[at:at + size])
            at += size
            self.counts.add("pieces")
            # A moment between pieces so that they leave as separate segments.
            time.sleep(0.0002)


def relay(client, options, counts):
    try:
        upstream = socket.create_connection((LOOPBACK, options.to), timeout=5)
    except OSError as error:
        print(f"slow link: cannot reach {LOOPBACK}:{options.to}: {error}", file=sys.stderr, flush=True)
        client.close()
        return
    upstream.settimeout(None)
    for side in (client, upstream):
        side.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    counts.add("connections")
    Direction(client, upstream, options, counts).start()
    Direction(upstream, client, options, counts).start()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--to", type=int, default=16777, help="port of the host on 127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (0: a free one)")
    parser.add_argument("--delay", type=float, default=100.0, help="milliseconds each chunk is held")
    parser.add_argument("--jitter", type=float, default=30.0, help="milliseconds of jitter either way")
    parser.add_argument("--piece", type=int, default=4, help="largest piece in bytes")
    parser.add_argument("--port-file", help="where to write the listening port")
    parser.add_argument("--stats-file", help="where to write the counts when stopped")
    options = parser.parse_args()
    if options.piece < 1 or options.delay < options.jitter:
        parser.error("--piece must be at least 1 and --jitter at most --delay")

    counts = Counts()

    def stop(*_):
        if options.stats_file:
            with open(options.stats_file, "w") as stats:
                stats.write(counts.line())
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((LOOPBACK, options.port))
    listener.listen(8)
    port = listener.getsockname()[1]
    if options.port_file:
        with open(options.port_file + ".part", "w") as out:
            out.write(f"{port}\n")
        # Renamed into place, so a reader never sees half a number.
        os.replace(options.port_file + ".part", options.port_file)
    print(f"slow link: {LOOPBACK}:{port} -> {LOOPBACK}:{options.to}", flush=True)
    while True:
        client, _ = listener.accept()
        relay(client, options, counts)


if __name__ == "__main__":
    main()
