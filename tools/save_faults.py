#!/usr/bin/env python3
"""Breaks the one-step save from outside, with strace's fault injection, and checks that every
run leaves the old set of files or the new one, whole, with nothing else beside them.

    tools/save_faults.py [--window build/tests/window_save_driver] [--jobs N] [--kinds TEXT]
                         build/run/mozaret-pack [WORK_FOLDER]

Needs strace. It breaks mozaret-pack replacing a sheet made with its mask, PNG and JSON, and
with --window the main window (window_save_driver) opening a sheet, adding a picture, saving
it with the mask option on and exporting PNG+JSON from the File menu.

Each run is first traced unbroken, and its calls numbered per thread and name, as strace's
`when=` counts them: `rename:when=12` breaks the 12th rename of every thread that makes 12.
Then, from the old set each time:
- killed, EIO: each rename, link, unlink and fsync whose number some thread gives to one of
  the set's files is killed at, or failed with EIO;
- links refused: every link fails with EPERM;
- folders read-only: from one call of the save on (each call on the set's files of the thread
  that commits, from its first naming the save record or a staged file; of like calls in a row
  the first), every open, rename, link and removal fails with EACCES; other threads are broken
  from the same numbers on, so one staging files beside it may be broken a call or so earlier
  or later;
- write EIO, write ENOSPC: the writes of each thread's first and last piece of a staged file,
  and the middle piece of every staged file written in more than two;
- (mozaret-pack) killed at a rename or link, then the next run killed or failed at each of
  its own renames, links, unlinks and fsyncs in turn.
A scenario counts only when its fault fired: strace shows the call aimed at failed (INJECTED)
or the process killed in it, or for the read-only folders a call on the set's files broken and
none before the save. The runs have one malloc arena, so that the C library's own opens come
at the same place in every run; should calls still be numbered otherwise in a run, a scenario
whose fault fired elsewhere is run again, up to 4 times.

After each scenario the set is settled as the next run does: `mozaret-pack --from OUTPUT.Gat`
with the same PNG and JSON (it finishes a save cut short, then writes both again from the
settled sheet), and for the window `window_save_driver --settle` (it opens the sheet, and
finishes an export cut short as the next export does before it writes). The set must then be
the old one or the new: the new only when the run said it saved, the old when it said it
failed; the window's export is the old one whenever its save failed, and new only with a new
sheet.

It takes 3 to 4 minutes on two processors (`tools/setup.sh test` runs it). WORK_FOLDER (default:
a new folder in /tmp, removed when all is well) keeps the last trace of each slot in
slot*/strace.log; --kinds runs only the kinds of scenario whose name holds TEXT. Exits 1 when
a scenario left anything else or its fault did not fire.
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from queue import Queue

SWITCH_CALLS = ["rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat", "fsync", "fdatasync"]
FOLDER_CALLS = ["rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat", "openat"]
KILLED_THEN_OPEN = ["rename", "renameat", "renameat2", "link", "linkat"]
TRACED = sorted(set(SWITCH_CALLS + FOLDER_CALLS + ["write"]))
KILL = "signal=SIGKILL"
STAGED = re.compile(r"\.mz-new-[A-Za-z0-9]{6}")
UNIQUE = re.compile(r"\.mz-(new|old)-[A-Za-z0-9]{6}")
HUNG_AFTER = 120  # seconds
ATTEMPTS = 4  # runs of a scenario whose fault fires elsewhere before it counts as not fired
MARKER = ".save-faults"


def bmp(path, width, height, seed):
    """A 24-bit BMP of noise: as badly compressed as a photograph, so that every file the save
    writes takes several pieces."""
    rows = random.Random(seed)
    padding = b"\0" * ((4 - width * 3 % 4) % 4)
    pixels = b"".join(rows.randbytes(width * 3) + padding for _ in range(height))
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def snapshot(folder):
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if name.endswith(".mz-stamp"):
                # A run's stamp names the very files it wrote, so no two runs' stamps are alike:
                # only that it is there counts.
                found[os.path.relpath(path, folder)] = "a stamp"
                continue
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return found


def difference(found, expected):
    """What keeps `found` from being `expected`, in a few words."""
    extra = sorted(set(found) - set(expected))
    missing = sorted(set(expected) - set(found))
    changed = sorted(n for n in set(found) & set(expected) if found[n] != expected[n])
    parts = [f"{what} {', '.join(names)}" for what, names in
             (("left", extra), ("missing", missing), ("other bytes in", changed)) if names]
    return "; ".join(parts)


# ----- strace's log -----

@dataclass
class Call:
    thread: int  # threads numbered in the order they first show in the log
    name: str
    nth: int  # the thread's nth call of this name, as `when=` counts
    text: str  # as strace shows it, with its result

    def broken(self):
        return "(INJECTED)" in self.text or self.text.endswith("= ?")


LINE = re.compile(r"^(\d+)\s+(.*)$")
STARTED = re.compile(r"^(\w+)\(")
RESUMED = re.compile(r"^<\.\.\. \w+ resumed>(.*)$")


def read_trace(log):
    threads, counts, calls, unfinished = {}, defaultdict(int), [], {}
    with open(log, errors="replace") as f:
        for line in f:
            matched = LINE.match(line.rstrip("\n"))
            if not matched:
                continue
            pid, rest = matched.groups()
            thread = threads.setdefault(pid, len(threads))
            if started := STARTED.match(rest):
                name = started.group(1)
                counts[thread, name] += 1
                call = Call(thread, name, counts[thread, name], rest)
                calls.append(call)
                if rest.endswith("<unfinished ...>"):
                    call.text = rest[:-len("<unfinished ...>")]
                    unfinished[pid] = call
            elif (resumed := RESUMED.match(rest)) and pid in unfinished:
                unfinished.pop(pid).text += resumed.group(1)
    return calls


def file_path(call):
    """The (first) file a call concerns."""
    found = re.match(r"\w+\(\d+<([^>]*)>", call.text) or re.search(r'"([^"]*)"', call.text)
    return found.group(1) if found else "?"


def file_label(call):
    """The file a call concerns, by its name with its unique part left out: "sheet.Bmp.mz-new-*"."""
    return UNIQUE.sub(r".mz-\1-*", os.path.basename(file_path(call).rstrip("/")))


def injected_names(inject):
    return sorted({name for i in inject for name in i.split(":")[0].split(",")})


def killed(code):
    return code in (-signal.SIGKILL, 128 + signal.SIGKILL)


# ----- the programs broken -----

class Subject:
    """A program whose save is broken: how a slot gets its old set, the run, the settling run,
    and what the settled set must be."""
    label = ""
    kind_prefix = ""  # of its scenarios' kinds
    folders = ()  # in a slot, holding its sets
    next_run_broken = False  # whether the run settling a killed one is broken in turn too

    def __init__(self, work, env):
        self.work = work
        self.env = env

    def run(self, command, slot, inject=(), trace=False):
        """(exit code, standard output, calls traced): the exit code is None when the run hung."""
        log = os.path.join(slot, "strace.log")
        if inject or trace:
            names = TRACED if trace else injected_names(inject)
            command = ["strace", "-f", "-qq", "-y", "-o", log, "-e", "trace=" + ",".join(names)] + \
                      [a for i in inject for a in ("-e", "inject=" + i)] + command
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   cwd=self.work, env=self.env, start_new_session=True)
        try:
            out, _ = process.communicate(timeout=HUNG_AFTER)
            code = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, _ = process.communicate()
            code = None
        calls = read_trace(log) if inject or trace else []
        return code, out.decode(errors="replace"), calls

    def reset(self, slot):
        for folder in self.folders:
            shutil.rmtree(os.path.join(slot, folder), ignore_errors=True)
            shutil.copytree(os.path.join(self.work, "pristine", self.label, folder), os.path.join(slot, folder))

    def state(self, slot):
        return {folder: snapshot(os.path.join(slot, folder)) for folder in self.folders}

    def prepare(self, slot):
        """Makes the old set in `slot`, keeps it as the pristine one, and the new set from it."""
        for folder in self.folders:
            shutil.rmtree(os.path.join(slot, folder), ignore_errors=True)
            os.makedirs(os.path.join(slot, folder))
        self.make_old(slot)
        for folder in self.folders:
            shutil.copytree(os.path.join(slot, folder), os.path.join(self.work, "pristine", self.label, folder))
        self.old = self.state(slot)
        code, out, _ = self.run(self.command(slot), slot)
        if code != 0:
            sys.exit(f"{self.label}: the unbroken run failed ({code}): {out}")
        self.new = self.state(slot)

    def checked(self, command, slot):
        code, out, _ = self.run(command, slot)
        if code != 0:
            sys.exit(f"failed ({code}): {' '.join(command)}\n{out}")


def pictures(work):
    return [os.path.join(work, "pics", f"p{i}.bmp") for i in range(6)]


class Pack(Subject):
    label = "mozaret-pack"
    folders = ("out",)
    next_run_broken = True

    def __init__(self, work, env, pack):
        super().__init__(work, env)
        self.pack = pack

    def outputs(self, slot):
        return ["--png", os.path.join(slot, "out", "sheet.png"), "--json", os.path.join(slot, "out", "web", "sheet.json")]

    def make_old(self, slot):
        os.makedirs(os.path.join(slot, "out", "web"))
        self.checked(self.command(slot, 3), slot)

    def command(self, slot, count=6):
        return [self.pack, "-q", "--mask", "--width", "600"] + self.outputs(slot) + \
               [os.path.join(slot, "out", "sheet")] + pictures(self.work)[:count]

    def settle_command(self, slot):
        return [self.pack, "-q", "--from", os.path.join(slot, "out", "sheet.Gat")] + self.outputs(slot)

    def verdict(self, slot, code, out):
        """(what the settled set is, whether the run may leave it)."""
        settled, settle_out, _ = self.run(self.settle_command(slot), slot)
        found = self.state(slot)
        if found == self.new:
            return "new", killed(code) or code == 0
        if found == self.old:
            return "old", killed(code) or code == 1
        return (f"neither: {difference(found['out'], self.new['out'])} (against the new set); "
                f"settled with exit {settled} {settle_out.strip()}"), False


class Window(Subject):
    label = "window"
    kind_prefix = "window, "
    folders = ("out", "exp")

    def __init__(self, work, env, pack, driver):
        super().__init__(work, env)
        self.pack = pack
        self.driver = driver

    def png(self, slot):
        return os.path.join(slot, "exp", "sheet.png")

    def catalogue(self, slot):
        return os.path.join(slot, "out", "sheet.Gat")

    def make_old(self, slot):
        self.checked([self.pack, "-q", "--mask", "--width", "600", os.path.join(slot, "out", "sheet")] +
                     pictures(self.work)[:3], slot)
        self.checked([self.pack, "-q", "--from", self.catalogue(slot), "--png", self.png(slot),
                      "--json", os.path.join(slot, "exp", "sheet.json")], slot)

    def command(self, slot):
        return [self.driver, self.catalogue(slot), pictures(self.work)[3], self.png(slot)]

    def settle_command(self, slot):
        return [self.driver, "--settle", self.catalogue(slot), self.png(slot)]

    def verdict(self, slot, code, out):
        """The sheet's set and the export's each old or new: the export new only after a new
        sheet, both new when the run said so, both old when its open or save failed."""
        settled, settle_out, _ = self.run(self.settle_command(slot), slot)
        found = self.state(slot)
        sets = {}
        for folder in self.folders:
            sets[folder] = next((age for age, state in (("old", self.old), ("new", self.new))
                                 if found[folder] == state[folder]), None)
        if None in sets.values():
            wrong = [f"{folder}: {difference(found[folder], self.new[folder])} (against the new set)"
                     for folder, age in sets.items() if age is None]
            return f"neither: {'; '.join(wrong)}; settled with exit {settled} {settle_out.strip()}", False
        return f"sheet {sets['out']}, export {sets['exp']}", (sets["out"], sets["exp"]) in self.allowed(code, out)

    @staticmethod
    def allowed(code, out):
        if killed(code):
            return {("old", "old"), ("new", "old"), ("new", "new")}
        if code == 0:
            return {("new", "new")}
        if code == 1:
            return {("new", "old")} if out.startswith("export:") else {("old", "old")}
        return set()  # crashed or hung


# ----- scenarios -----

@dataclass
class Scenario:
    kind: str
    name: str
    inject: list
    aim: set  # (call, file label): where the fault must fire; empty: at any call on the set's files
    from_a_call_on: bool = False  # every call from one on is broken: none before the save may be
    then_next_run: bool = False
    results: list = field(default_factory=list)  # (kind, name, fired, right, what)


def concerns(call, slot):
    return slot + "/" in call.text


def aimed(calls):
    return {(c.name, file_label(c)) for c in calls}


def numbers_on_the_set(calls, name, slot):
    """Each `when` at which some thread's call `name` concerns the set's files, with those calls."""
    found = defaultdict(list)
    for c in calls:
        if c.name == name and concerns(c, slot):
            found[c.nth].append(c)
    return sorted(found.items())


def switch_scenarios(prefix, calls, slot):
    scenarios = []
    for name in SWITCH_CALLS:
        for when, at in numbers_on_the_set(calls, name, slot):
            label = f"{name} #{when} ({', '.join(sorted({file_label(c) for c in at}))})"
            for fault, what in ((KILL, "killed"), ("error=EIO", "EIO")):
                scenarios.append(Scenario(f"{prefix}{what}", label, [f"{name}:{fault}:when={when}"], aimed(at)))
    scenarios.append(Scenario(f"{prefix}links refused", "every link", ["link,linkat:error=EPERM"], set()))
    return scenarios


def save_start(calls):
    """The first folder call naming the save record or a staged file of the thread that commits
    (makes the last such call): other threads staging files beside it may start before it."""
    of_the_save = [c for c in calls if c.name in FOLDER_CALLS and (".mz-save" in c.text or STAGED.search(c.text))]
    return next(c for c in of_the_save if c.thread == of_the_save[-1].thread)


def read_only_scenarios(prefix, calls, slot):
    """From each folder call of the save's thread on, from where the save starts: every folder
    call of each name from the number the thread gives it there (from the first of like calls
    in a row). Other threads are broken from the same numbers on, so one that stages files
    beside it may be broken first."""
    start = save_start(calls)
    mine = [c for c in calls if c.thread == start.thread and c.name in FOLDER_CALLS]
    begun = mine.index(start)
    scenarios = []
    for i, first in enumerate(mine[begun:], begun):
        # From the second of like calls in a row (a folder listed again) is much the same.
        if not concerns(first, slot) or aimed([first]) == aimed([mine[i - 1]]):
            continue
        before = defaultdict(int)
        for c in mine[:i]:
            before[c.name] += 1
        inject = [f"{name}:error=EACCES:when={before[name] + 1}+" for name in FOLDER_CALLS]
        name = f"from its folder call {i - begun + 1}, {first.name} ({file_label(first)})"
        scenarios.append(Scenario(f"{prefix}folders read-only", name, inject, set(), from_a_call_on=True))
    return scenarios


def write_scenarios(prefix, calls, slot):
    """Each thread's first and last write of a staged file, and the middle one of every staged
    file written in more than two pieces; a number chosen breaks that write of every thread."""
    by_thread, by_file = defaultdict(list), defaultdict(list)
    for c in calls:
        if c.name == "write" and concerns(c, slot) and STAGED.search(c.text):
            by_thread[c.thread].append(c)
            by_file[file_path(c)].append(c)
    chosen = set()
    for writes in by_thread.values():
        middles = [w[len(w) // 2] for w in by_file.values() if len(w) > 2 and w[0].thread == writes[0].thread]
        chosen |= {c.nth for c in [writes[0], writes[-1]] + middles}
    scenarios = []
    for when in sorted(chosen):
        at = [c for writes in by_thread.values() for c in writes if c.nth == when]
        pieces = ", ".join(f"{file_label(c)} piece {by_file[file_path(c)].index(c) + 1} of {len(by_file[file_path(c)])}"
                           for c in at)
        for error in ("EIO", "ENOSPC"):
            scenarios.append(Scenario(f"{prefix}write {error}", f"write #{when} ({pieces})",
                                      [f"write:error={error}:when={when}"], aimed(at)))
    return scenarios


def scenarios_of(subject, slot):
    subject.reset(slot)
    _, _, calls = subject.run(subject.command(slot), slot, trace=True)
    prefix = subject.kind_prefix
    scenarios = switch_scenarios(prefix, calls, slot) + read_only_scenarios(prefix, calls, slot) + \
        write_scenarios(prefix, calls, slot)
    if subject.next_run_broken:
        scenarios += [Scenario("killed, then the next run broken", s.name, s.inject, s.aim, then_next_run=True)
                      for s in scenarios if s.kind == "killed" and s.name.split()[0] in KILLED_THEN_OPEN]
    return scenarios


def hit(scenario, calls, slot):
    """Whether the fault fired where the scenario aims it."""
    names = injected_names(scenario.inject)
    broken = [c for c in calls if c.name in names and c.broken()]
    if scenario.from_a_call_on:
        first_on_each_thread = {}
        for c in broken:
            first_on_each_thread.setdefault(c.thread, c)
        return bool(broken) and all(concerns(c, slot) for c in first_on_each_thread.values())
    return any(concerns(c, slot) and (not scenario.aim or (c.name, file_label(c)) in scenario.aim) for c in broken)


def attempt(subject, scenario, slot, command, restore):
    """Runs `command` broken as the scenario says, again while its fault fires elsewhere (a
    thread's calls are not numbered alike in every run); (fired, exit code, output)."""
    for _ in range(ATTEMPTS):
        restore()
        code, out, calls = subject.run(command, slot, scenario.inject)
        if hit(scenario, calls, slot):
            return True, code, out
    return False, code, out


def play(subject, scenario, slot):
    went_off, code, out = attempt(subject, scenario, slot, subject.command(slot), lambda: subject.reset(slot))
    if scenario.then_next_run and went_off:
        play_next_run_broken(subject, scenario, slot)
        return scenario
    what, right = subject.verdict(slot, code, out)
    exit_text = "hung" if code is None else f"exit {code}"
    scenario.results.append((scenario.kind, scenario.name, went_off, right, f"{exit_text}, {what}"))
    return scenario


def play_next_run_broken(subject, scenario, slot):
    """The state a killed run left, then the settling run broken at each of its calls in turn."""
    state = os.path.join(slot, "state")
    shutil.rmtree(state, ignore_errors=True)
    shutil.copytree(os.path.join(slot, "out"), state)

    def restore():
        shutil.rmtree(os.path.join(slot, "out"))
        shutil.copytree(state, os.path.join(slot, "out"))

    restore()
    _, _, calls = subject.run(subject.settle_command(slot), slot, trace=True)
    for name in SWITCH_CALLS:
        for when, at in numbers_on_the_set(calls, name, slot):
            for fault, what in ((KILL, "killed"), ("error=EIO", "EIO")):
                label = f"{scenario.name}, then {name} #{when} {what}"
                broken = Scenario(scenario.kind, label, [f"{name}:{fault}:when={when}"], aimed(at))
                went_off, _, _ = attempt(subject, broken, slot, subject.settle_command(slot), restore)
                settled, right = subject.verdict(slot, -signal.SIGKILL, "")  # either set
                scenario.results.append((scenario.kind, label, went_off, right, settled))


# ----- running them -----

def work_folder(given):
    if not given:
        return tempfile.mkdtemp(prefix="mozaret-save-faults-"), True
    folder = os.path.abspath(given)
    if os.path.isdir(folder) and os.listdir(folder) and not os.path.exists(os.path.join(folder, MARKER)):
        sys.exit(f"{folder} holds other files: give an empty folder or a new one")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder, False


def environment(work):
    """The window's settings, caches and runtime files in the work folder, away from the user's.
    One malloc arena: with more, the C library opens a file of its own when a thread's memory
    is first given back, at a time that varies, and a thread's opens are numbered differently
    from run to run."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", GLIBC_TUNABLES="glibc.malloc.arena_max=1")
    for variable in ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"):
        path = os.path.join(work, "home", variable.lower())
        os.makedirs(path, mode=0o700)
        env[variable] = path
    return env


def report(scenarios):
    results = [r for s in scenarios for r in s.results]
    kinds = defaultdict(lambda: [0, 0, 0])
    for kind, name, went_off, right, what in results:
        kinds[kind][0] += 1
        kinds[kind][1] += went_off
        kinds[kind][2] += not right
    for kind, name, went_off, right, what in results:
        if not right:
            print(f"WRONG {kind}: {name}: {what}")
    for kind, name, went_off, right, what in results:
        if not went_off:
            print(f"DID NOT FIRE {kind}: {name}")
    for kind, (total, went_off, wrong) in kinds.items():
        print(f"{kind}: {went_off} of {total} fired, {wrong} wrong")
    right_fired = sum(1 for r in results if r[2] and r[3])
    fired_count = sum(1 for r in results if r[2])
    print(f"{right_fired} of {fired_count} scenarios whose fault fired left the old or the new set whole"
          f" ({len(results) - fired_count} of {len(results)} did not fire)")
    return right_fired == len(results)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("pack", help="build/run/mozaret-pack")
    parser.add_argument("work", nargs="?", help="a folder for the runs (default: a new one in /tmp)")
    parser.add_argument("--window", help="build/tests/window_save_driver, to break the window's save and export too")
    parser.add_argument("--jobs", type=int, default=2, help="scenarios run at once (default 2)")
    parser.add_argument("--kinds", default="", help="only the kinds of scenario whose name holds this text")
    args = parser.parse_args()
    if not shutil.which("strace"):
        sys.exit("save_faults.py needs strace (on Debian: apt-get install strace)")
    work, made = work_folder(args.work)
    open(os.path.join(work, MARKER), "w").close()
    env = environment(work)
    os.makedirs(os.path.join(work, "pics"))
    for i, path in enumerate(pictures(work)):
        bmp(path, 150 + 10 * i, 120 + 5 * i, i)
    slots = [os.path.join(work, f"slot{i}") for i in range(max(1, args.jobs))]
    subjects = [Pack(work, env, os.path.abspath(args.pack))]
    if args.window:
        subjects.append(Window(work, env, os.path.abspath(args.pack), os.path.abspath(args.window)))
    scenarios = []
    for subject in subjects:
        subject.prepare(slots[0])
        scenarios += [(subject, s) for s in scenarios_of(subject, slots[0]) if args.kinds in s.kind]

    free = Queue()
    for slot in slots:
        free.put(slot)

    def in_a_slot(job):
        slot = free.get()
        try:
            return play(*job, slot)
        finally:
            free.put(slot)

    with ThreadPoolExecutor(len(slots)) as pool:
        played = list(pool.map(in_a_slot, scenarios))
    ok = report(played)
    if ok and made:
        shutil.rmtree(work)
    elif not ok:
        print(f"traces and states in {work}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
