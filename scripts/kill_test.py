#!/usr/bin/env python3
"""Kills the headless game at random moments and checks that its progress store survives.

    scripts/kill_test.py [--trials 500] [--binary build/vorthane] [--seed N] [--keep]

Every trial plays one driver script in the same data folder and sends SIGKILL at a random moment
of it (a few trials run to the end unkilled), then:
  - the store file passes SQLite's integrity check and nothing was moved aside as corrupt;
  - every value whose frame had ended before the kill (the driver answered the command that ran
    that frame) is there, and no frame is half there: the keys a frame writes together are all of
    that frame;
  - the game starts again on the folder and reads back what the file holds.
The trials alternate between two scripts:
  writes  frames of store writes (numbers, texts, a few kilobytes of padding, a key set on odd
          frames and deleted on even ones), one frame after each group;
  level   story level 1 played from the level selection to its end panel
          (tests/scenarios/story_level_1.vps), whose completion pays Levels, Cash and Exp at once.
Build first (cmake --preset default && cmake --build --preset default). Exits 1 on any failure.
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL_SCRIPT = os.path.join(ROOT, "tests", "scenarios", "story_level_1.vps")
GAME_ARGS = ["--headless", "--seed", "7", "--clock", "2026-03-15T10:00:00Z"]
WRITE_FRAMES = 2000
# Levels, Cash and Exp before story level 1 is played and after it is completed.
LEVEL_START = (1, 1000, 300)
LEVEL_DONE = (2, 1200, 375)
FRAME_COMMANDS = ("frames", "run", "until")


def commands_of(script):
    """The lines of a script that answer a line each (comments and blank lines answer nothing)."""
    return [l for l in script.split("\n") if l.strip() and not l.lstrip().startswith("#")]


def writes_script(trial):
    lines = [f"store set kill.trial int {trial}", "frames 1"]
    for i in range(1, WRITE_FRAMES + 1):
        lines += [f"store set kill.frame int {i}",
                  f"store set kill.pair int {i}",
                  f'store set kill.text string "t{trial}-{i}"',
                  f"store set kill.pad string {chr(ord('a') + i % 26) * (1500 + 37 * (i % 50))}",
                  f"store set kill.t{trial} int {i}",
                  f"store set kill.odd int {i}" if i % 2 else "store delete kill.odd",
                  "frames 1"]
    return "\n".join(lines) + "\n"


def level_script(trial):
    with open(LEVEL_SCRIPT) as f:
        body = f.read()
    return f"store set kill.trial int {trial}\nframes 1\n" + body


def run_game(binary, data_dir, script, kill_after=None):
    """Runs the game on `script`; returns (answer lines, killed, exit status)."""
    proc = subprocess.Popen([binary, *GAME_ARGS, "--data-dir", data_dir, "--script", "-"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    killed = threading.Event()
    timer = None
    if kill_after is not None:
        def kill():
            try:
                proc.send_signal(signal.SIGKILL)
                killed.set()
            except ProcessLookupError:
                pass
        timer = threading.Timer(kill_after, kill)
        timer.start()
    try:
        out, _ = proc.communicate(script, timeout=600)
    except BrokenPipeError:
        out = proc.stdout.read()
        proc.wait()
    if timer:
        timer.cancel()
    # An answer only counts with its line break: the kill may cut one in half.
    lines = out.split("\n")[:-1]
    return lines, killed.is_set() and proc.returncode == -signal.SIGKILL, proc.returncode


def answered_frames(commands, answers):
    """How many frame-running commands finished, by the answers seen."""
    return sum(1 for cmd, _ in zip(commands, answers) if cmd.split()[0] in FRAME_COMMANDS)


def read_store(data_dir):
    """(integrity check result, {key: value}) of the store file, as SQLite recovers it."""
    path = os.path.join(data_dir, "prefs.db")
    if not os.path.exists(path):
        return "ok", {}
    db = sqlite3.connect(path)
    try:
        check = ";".join(r[0] for r in db.execute("PRAGMA integrity_check"))
        tables = [r[0] for r in db.execute("SELECT name FROM sqlite_schema WHERE type = 'table'")]
        # Killed while the file was being made: no table yet, so nothing stored.
        values = dict(db.execute("SELECT key, value FROM prefs")) if "prefs" in tables else {}
    finally:
        db.close()
    return check, values


def aside_files(data_dir):
    return [n for n in os.listdir(data_dir) if ".corrupt-" in n]


def check_writes(trial, commands, answers, values, problems):
    done = answered_frames(commands, answers)  # 1 for the marker frame, then one a write frame
    if done >= 1 and values.get("kill.trial") != trial:
        problems.append(f"kill.trial is {values.get('kill.trial')}, its frame ended (trial {trial})")
    if values.get("kill.trial") != trial:
        return  # killed before this trial's first frame ended: the earlier trials' checks stand
    committed = max(0, done - 1)
    frame = values.get(f"kill.t{trial}", 0)
    if frame < committed:
        problems.append(f"kill.t{trial} is {frame}, frame {committed} had ended")
    if frame == 0:
        return
    expected = {"kill.frame": frame, "kill.pair": frame, "kill.text": f"t{trial}-{frame}",
                "kill.pad": chr(ord('a') + frame % 26) * (1500 + 37 * (frame % 50))}
    for key, want in expected.items():
        if values.get(key) != want:
            got = values.get(key)
            problems.append(f"{key} is {got if key != 'kill.pad' else len(got or '')} with kill.t{trial} = {frame}")
    if frame % 2 and values.get("kill.odd") != frame:
        problems.append(f"kill.odd is {values.get('kill.odd')} after odd frame {frame}")
    if not frame % 2 and "kill.odd" in values:
        problems.append(f"kill.odd is {values['kill.odd']} after even frame {frame}, which deleted it")


def check_level(trial, commands, answers, values, problems, finished):
    done = answered_frames(commands, answers)
    if done >= 1 and values.get("kill.trial") != trial:
        problems.append(f"kill.trial is {values.get('kill.trial')}, its frame ended (trial {trial})")
    state = tuple(values.get(k) for k in ("Levels", "Cash", "Exp"))
    if state not in (LEVEL_START, LEVEL_DONE, (None, None, None)):
        problems.append(f"Levels, Cash, Exp = {state}: neither the level's start nor its completion")
    # The first command to run a frame after the completion was checked: once it has answered,
    # the completion is on the disk.
    paid_at = next(i for i, c in enumerate(commands) if c.startswith("expect store get Levels == 2"))
    after = next(i for i in range(paid_at, len(commands)) if commands[i].split()[0] in FRAME_COMMANDS)
    if len(answers) > after and state != LEVEL_DONE:
        problems.append(f"Levels, Cash, Exp = {state} after the completion's frame ended")
    if finished and any(a.startswith("FAIL") or a.startswith("error") for a in answers):
        problems.append("the unkilled level run failed: " + next(a for a in answers if a[:4] in ("FAIL", "erro")))


def restart_reads(binary, data_dir, values, problems):
    """Starts the game again on the folder; it must read back what the file holds."""
    keys = ["kill.trial", "kill.frame", "Levels", "Cash"]
    script = "".join(f"store get {k}\n" for k in keys)
    answers, _, status = run_game(binary, data_dir, script)
    if status != 0:
        problems.append(f"the restart exited with {status}: {answers[-3:]}")
        return
    for key, answer in zip(keys, answers):
        want = values.get(key)
        want_text = "none" if want is None else (f'"{want}"' if isinstance(want, str) else str(want))
        if answer != f"ok {want_text}":
            problems.append(f"after the restart store get {key} answers '{answer}', the file holds {want_text}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--trials", type=int, default=500)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "vorthane"))
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--keep", action="store_true", help="keep the data folder")
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"no game at {args.binary}: build it first")

    data_dir = tempfile.mkdtemp(prefix="vorthane-kill-")
    scripts = {"writes": writes_script, "level": level_script}
    # How long an unkilled run of each script takes, to spread the kills over it.
    length = {}
    for mode, make in scripts.items():
        probe = tempfile.mkdtemp(prefix="vorthane-kill-probe-")
        start = time.monotonic()
        answers, _, status = run_game(args.binary, probe, make(0))
        length[mode] = time.monotonic() - start
        if status != 0 or any(a.startswith(("FAIL", "error")) for a in answers):
            sys.exit(f"the {mode} script does not pass unkilled (exit {status}): "
                     + next((a for a in answers if a.startswith(("FAIL", "error"))), ""))
        shutil.rmtree(probe, ignore_errors=True)
    print(f"seed {seed}; data folder {data_dir}; unkilled runs: "
          + ", ".join(f"{m} {t:.2f} s" for m, t in length.items()), flush=True)

    failures = 0
    counts = {"writes": [0, 0], "level": [0, 0]}  # [killed, ran to the end]
    kept = {}  # kill.tN of finished write trials: they must never change again
    for trial in range(1, args.trials + 1):
        mode = "writes" if trial % 2 else "level"
        script = scripts[mode](trial)
        commands = commands_of(script)
        # A few of the moments fall past the end, so some runs finish unkilled.
        answers, killed, status = run_game(args.binary, data_dir, script, rng.uniform(0, 1.05 * length[mode]))
        counts[mode][0 if killed else 1] += 1
        problems = []
        if not killed and status not in (0, 1):
            problems.append(f"the unkilled run exited with {status}")
        check, values = read_store(data_dir)
        if check != "ok":
            problems.append(f"integrity_check: {check}")
        if aside_files(data_dir):
            problems.append(f"store moved aside: {aside_files(data_dir)}")
        if mode == "writes":
            check_writes(trial, commands, answers, values, problems)
        else:
            check_level(trial, commands, answers, values, problems, not killed)
        for key, want in kept.items():
            if values.get(key) != want:
                problems.append(f"{key} was {want} and is now {values.get(key)}")
        if mode == "writes" and f"kill.t{trial}" in values:
            kept[f"kill.t{trial}"] = values[f"kill.t{trial}"]
        restart_reads(args.binary, data_dir, values, problems)
        if problems:
            failures += 1
            print(f"trial {trial} ({mode}, {'killed' if killed else 'unkilled'} after {len(answers)} answers): "
                  + "; ".join(problems), flush=True)
        elif trial % 50 == 0:
            print(f"{trial} trials, {failures} failed", flush=True)

    print(f"{args.trials} trials: writes {counts['writes'][0]} killed + {counts['writes'][1]} unkilled, "
          f"level {counts['level'][0]} killed + {counts['level'][1]} unkilled; {failures} failed")
    if args.keep or failures:
        print(f"data folder kept: {data_dir}")
    else:
        shutil.rmtree(data_dir, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
