"""Times shell commands against each other fairly on a shared machine.

Each round runs every command once, the order turning by one from round to round so that no
command always runs first or last; each command's best round counts. Prints one JSON object:
{name: {"wall": best seconds, "cpu": user + system seconds of that round, "peak_kib": the
highest resident memory of any round}} plus "load": the load average before and after.

usage: alternate_rounds.py ROUNDS NAME COMMAND [NAME COMMAND ...]
"""
import json
import os
import subprocess
import sys
import time


def timed(command):
    start = time.monotonic()
    child = subprocess.Popen(["bash", "-c", command])
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {command}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    rounds = int(sys.argv[1])
    pairs = list(zip(sys.argv[2::2], sys.argv[3::2]))
    best = {name: {"wall": float("inf"), "cpu": 0.0, "peak_kib": 0} for name, _ in pairs}
    load_before = os.getloadavg()[0]
    for round_number in range(rounds):
        turn = round_number % len(pairs)
        for name, command in pairs[turn:] + pairs[:turn]:
            wall, cpu, peak = timed(command)
            entry = best[name]
            if wall < entry["wall"]:
                entry["wall"], entry["cpu"] = wall, cpu
            entry["peak_kib"] = max(entry["peak_kib"], peak)
    best["load"] = [round(load_before, 2), round(os.getloadavg()[0], 2)]
    print(json.dumps(best))


main()
