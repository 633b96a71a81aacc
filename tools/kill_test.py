#!/usr/bin/env python3
"""Kill test of the game's saves: kills `khvostoboi saves loop KIND` with SIGKILL at random moments while it
saves the player's profile, a library level or the editor's recovery file, and after every kill reads
what is left with the game's own readers (`khvostoboi saves check`). Every file that is there must read:
the profile and its backup, the recovery file and every level of the library. Empty and corrupt files
are counted by kind of file; the target is 0 of each.

    tools/kill_test.py [--rounds N] [--binary PATH] [--seed S] [--kinds profile,library,draft]

Exits 1 when any file was found empty or corrupt, or when too few kills hit a save in progress.
"""
import argparse
import collections
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def default_binary():
    for build in ("release", "debug"):
        path = os.path.join(ROOT, "build", build, "khvostoboi")
        if os.access(path, os.X_OK):
            return path
    return os.path.join(ROOT, "build", "debug", "khvostoboi")


def role_of(path):
    name = os.path.basename(path)
    if name == "profile.json":
        return "profile"
    if name == "profile.json.bak":
        return "backup"
    if name == "editor_draft.json":
        return "draft"
    return "level"


def check(binary, env):
    result = subprocess.run([binary, "saves", "check"], env=env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError("saves check failed: " + result.stderr)
    found = []
    for line in result.stdout.splitlines():
        state, _, path = line.partition(" ")
        found.append((state, path))
    return found


def seconds_per_save(binary, env, kind):
    started = time.monotonic()
    subprocess.run([binary, "saves", "loop", kind, "--count", "1"], env=env, check=True, timeout=120)
    one = time.monotonic() - started
    started = time.monotonic()
    subprocess.run([binary, "saves", "loop", kind, "--count", "21"], env=env, check=True, timeout=300)
    return one, max((time.monotonic() - started - one) / 20.0, 1e-4)


def run_kind(binary, kind, rounds, rng):
    data = tempfile.mkdtemp(prefix="khv-kill-")
    env = dict(os.environ, KHVOSTOBOI_DATA_DIR=data, KHVOSTOBOI_AUDIO="none")
    env.pop("ASAN_OPTIONS", None)
    try:
        startup, per_save = seconds_per_save(binary, env, kind)
        # Kills spread over the start-up and the first few saves of every run.
        max_delay = startup + 6.0 * per_save
        tally = collections.Counter()
        bad = []
        killed_while_saving = 0
        for n in range(rounds):
            child = subprocess.Popen([binary, "saves", "loop", kind], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            time.sleep(rng.uniform(0.0, max_delay))
            if child.poll() is None:
                child.send_signal(signal.SIGKILL)
                killed_while_saving += 1
            child.wait()
            if child.returncode not in (-signal.SIGKILL, 0):
                bad.append((n, "the loop failed", child.stderr.read().decode(errors="replace").strip()))
            child.stderr.close()
            for state, path in check(binary, env):
                tally[(role_of(path), state)] += 1
                if state in ("empty", "corrupt"):
                    bad.append((n, state, path))
        return {"kind": kind, "rounds": rounds, "killed": killed_while_saving, "tally": tally, "bad": bad,
                "per_save_ms": per_save * 1000.0, "max_delay_ms": max_delay * 1000.0}
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=300, help="kills per kind of save (default 300)")
    parser.add_argument("--binary", default=default_binary(), help="the khvostoboi to test")
    parser.add_argument("--seed", type=int, default=20261230)
    parser.add_argument("--kinds", default="profile,library,draft")
    options = parser.parse_args()
    rng = random.Random(options.seed)
    failed = False
    totals = collections.Counter()
    for kind in options.kinds.split(","):
        r = run_kind(options.binary, kind, options.rounds, rng)
        print(f"{kind}: {r['rounds']} kills, {r['killed']} during a run, "
              f"save {r['per_save_ms']:.2f} ms, kills within {r['max_delay_ms']:.1f} ms")
        roles = sorted({role for role, _ in r["tally"]})
        for role in roles:
            counts = {state: r["tally"][(role, state)] for state in ("ok", "missing", "empty", "corrupt")}
            print(f"  {role}: " + ", ".join(f"{state} {count}" for state, count in counts.items()))
        for (role, state), count in r["tally"].items():
            totals[state] += count
        for n, what, detail in r["bad"][:10]:
            print(f"  after kill {n}: {what} {detail}")
        if r["bad"] or r["killed"] < r["rounds"] // 2:
            failed = True
    print(f"all kinds: empty {totals['empty']}, corrupt {totals['corrupt']}, read {totals['ok']}")
    print("result:", "FAILED" if failed else "ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
