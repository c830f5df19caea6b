#!/usr/bin/env python3
"""Breaks mozaret-pack's one-step save from outside, with strace's syscall fault injection, and
checks that every run leaves the old set of outputs or the new one, whole, with nothing else.

    tools/save_faults.py build/run/mozaret-pack [WORK_FOLDER]

For every rename, link, unlink and fsync a run makes (each kind counted on its own), the run is
killed at it, or it fails with EIO; links are refused throughout; every change to the folders
is refused from one call on (a folder turned read-only). After a killed run, the next open is
itself killed or failed at each of its calls in turn. After each scenario the next open
(`--from`) settles the set, which must then be the old or the new one: the new one only when
the run said it saved, the old one when it said it failed.
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys

CALLS = ["rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat", "fsync", "fdatasync"]
FOLDER_CALLS = "rename,renameat,renameat2,link,linkat,unlink,unlinkat,openat"


def bmp(path, width, height, colour):
    row = bytes(colour) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def snapshot(folder):
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return found


class Trial:
    def __init__(self, pack, work):
        self.pack = os.path.abspath(pack)
        self.work = os.path.abspath(work)
        shutil.rmtree(self.work, ignore_errors=True)
        self.out = os.path.join(self.work, "out")
        self.pics = os.path.join(self.work, "pics")
        self.settle_png = os.path.join(self.work, "settle", "x.png")
        for folder in (self.out, os.path.join(self.out, "web"), self.pics, os.path.dirname(self.settle_png)):
            os.makedirs(folder, exist_ok=True)
        for i in range(6):
            bmp(os.path.join(self.pics, f"p{i}.bmp"), 8 + 3 * i, 10 + i, (40 * i % 256, 90, 200 - 20 * i))
        self.run(self.command(3), check=True)
        self.old = snapshot(self.out)
        self.pristine = self.work + "/pristine"
        shutil.copytree(self.out, self.pristine)
        self.run(self.command(6), check=True)
        self.new = snapshot(self.out)

    def command(self, pictures):
        base = os.path.join(self.out, "sheet")
        return [self.pack, "-q", "--mask", "--png", base + ".png", "--json", os.path.join(self.out, "web", "sheet.json"),
                base] + [os.path.join(self.pics, f"p{i}.bmp") for i in range(pictures)]

    def settle_command(self):
        return [self.pack, "-q", "--from", os.path.join(self.out, "sheet.Gat"), "--png", self.settle_png]

    def run(self, command, inject=None, check=False):
        if inject:
            command = ["strace", "-f", "-qq", "-o", os.path.join(self.work, "strace.log")] + \
                      sum((["-e", f"inject={i}"] for i in inject), []) + command
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if check and done.returncode != 0:
            sys.exit(f"failed: {' '.join(command)}")
        return done.returncode

    def reset(self):
        shutil.rmtree(self.out)
        shutil.copytree(self.pristine, self.out)

    def count(self, command):
        """How many times the command makes each call."""
        log = os.path.join(self.work, "count.log")
        subprocess.run(["strace", "-f", "-qq", "-c", "-o", log, "-e", "trace=" + ",".join(CALLS)] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        counts = {}
        with open(log) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 5 and parts[-1] in CALLS:
                    counts[parts[-1]] = int(parts[3])
        return counts

    def verdict(self, exit_code):
        """Settles the set as the next open does and says what is on disk: a run that said it
        saved must leave the new set, one that said it failed the old, a killed one either."""
        if os.path.exists(self.settle_png):
            os.unlink(self.settle_png)
        self.run(self.settle_command())
        found = snapshot(self.out)
        killed = exit_code is None or exit_code < 0 or exit_code == 128 + 9
        if found == self.new:
            return "new", killed or exit_code == 0
        if found == self.old:
            return "old", killed or exit_code != 0
        return "mixed or left over", False


def main():
    pack = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/mozaret-save-faults"
    trial = Trial(pack, work)
    trial.reset()
    counts = trial.count(trial.command(6))
    scenarios = []
    for call, n in sorted(counts.items()):
        for when in range(1, n + 1):
            scenarios.append((f"{call} #{when} killed", [f"{call}:signal=SIGKILL:when={when}"], None))
            scenarios.append((f"{call} #{when} EIO", [f"{call}:error=EIO:when={when}"], None))
            scenarios.append((f"{call} #{when} on, folders read-only", [f"{FOLDER_CALLS}:error=EACCES:when={when}+"], None))
    scenarios.append(("links refused", ["link,linkat:error=EPERM"], None))
    # A kill in the save, then a kill or EIO at every call of the next open.
    for call, n in sorted(counts.items()):
        if call not in ("rename", "renameat2", "link", "linkat"):
            continue
        for when in range(1, n + 1):
            scenarios.append((f"{call} #{when} killed, then the open", [f"{call}:signal=SIGKILL:when={when}"], "open"))

    results = {"right": 0, "wrong": 0}
    wrong = []
    for name, inject, then in scenarios:
        trial.reset()
        code = trial.run(trial.command(6), inject)
        if then == "open":
            # Count the open's calls on a copy of this state, then break each in turn.
            state = trial.work + "/state"
            shutil.rmtree(state, ignore_errors=True)
            shutil.copytree(trial.out, state)
            opens = trial.count(trial.settle_command())
            shutil.rmtree(trial.out)
            shutil.copytree(state, trial.out)
            for call, n in sorted(opens.items()):
                for when in range(1, n + 1):
                    for fault in ("signal=SIGKILL", "error=EIO"):
                        shutil.rmtree(trial.out)
                        shutil.copytree(state, trial.out)
                        trial.run(trial.settle_command(), [f"{call}:{fault}:when={when}"])
                        what, ok = trial.verdict(None)
                        label = f"{name}, {call} #{when} {fault}"
                        results["right" if ok else "wrong"] += 1
                        if not ok:
                            wrong.append(f"{label}: {what}")
            continue
        what, ok = trial.verdict(code)
        results["right" if ok else "wrong"] += 1
        if not ok:
            wrong.append(f"{name}: exit {code}, {what}")
    for line in wrong:
        print("WRONG", line)
    print(f"{results['right']} of {results['right'] + results['wrong']} scenarios left the old or the new set whole")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
