#!/usr/bin/env python3
"""Time from launch to the first frame drawn: the game against a bare SDL2 + GLES window that
clears once, in turns, in the same run, in the offscreen window.

Usage: bench/startup_bench.py [BUILD_DIR] [ROUNDS]   (default build, 9 rounds)

Each side counts from the moment the process is spawned to the line it prints once its first
frame is swapped ("ran 1 frames" from the game, "first frame drawn" from the yardstick); the exit
after it is not counted. One untimed round of each warms the file cache first. The game starts
on a save of its own that the first round creates, as a returning player's does. Prints each
round, each side's median milliseconds and the ratio of the medians.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def first_frame_ms(cmd, marker, env):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                            text=True)
    seen = None
    for line in proc.stdout:
        if seen is None and line.strip() == marker:
            seen = (time.perf_counter() - start) * 1000.0
    proc.wait()
    if seen is None or proc.returncode != 0:
        sys.exit(f"startup_bench: {cmd[0]} ended with {proc.returncode} "
                 f"{'before drawing a frame' if seen is None else 'after its first frame'}")
    return seen


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    game = os.path.join(build, "app", "pondrix")
    bare = os.path.join(build, "bench", "bare_window", "bare_window")
    for exe in (game, bare):
        if not os.access(exe, os.X_OK):
            sys.exit(f"startup_bench: {exe} is not built")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory(prefix="pondrix-startup-") as data:
        sides = {
            "game": ([game, "--frames", "1", "--data-dir", data], "ran 1 frames"),
            "bare": ([bare], "first frame drawn"),
        }
        for cmd, marker in sides.values():
            first_frame_ms(cmd, marker, env)
        times = {name: [] for name in sides}
        for r in range(rounds):
            # Alternate which side goes first, so a machine that slows down or speeds up
            # during the run weighs on both alike.
            order = list(sides) if r % 2 == 0 else list(reversed(sides))
            for name in order:
                times[name].append(first_frame_ms(*sides[name], env))
            print(f"round {r + 1}: game {times['game'][-1]:.1f} ms, "
                  f"bare window {times['bare'][-1]:.1f} ms", flush=True)
    game_ms = statistics.median(times["game"])
    bare_ms = statistics.median(times["bare"])
    load = os.getloadavg()[0]
    print(f"first frame drawn: game {game_ms:.1f} ms, bare window {bare_ms:.1f} ms (medians of "
          f"{rounds}), ratio {game_ms / bare_ms:.2f}x; load {load:.1f} on {os.cpu_count()} cores")


if __name__ == "__main__":
    main()
