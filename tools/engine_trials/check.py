#!/usr/bin/env python3
"""Compares what the engines read from mozaret-pack's engine files with what was meant.

Usage: check.py RUN_FOLDER
RUN_FOLDER holds one run's outputs (hero.json, hero-2.json, ... the JSON hash of each page,
which the engines' own trials of the PNG pages stand behind), trial.timing, and what each
engine printed: phaser.json, godot.txt and spine.json. What was meant is worked out here from
the JSON hash and the timing, without mozaret-pack's code: every frame's page and rectangle,
where a trimmed frame lies in its picture, each animation's frames in order, times, direction
and looping. Prints one line a check that failed and a summary; exits with 1 on any failure.
"""
import json
import os
import re
import sys

UNTIMED_MS = 100


class Run:
    def __init__(self, folder):
        self.folder = folder
        self.frames = {}   # key -> frame of the JSON hash, with its page and PNG
        self.order = []    # keys in catalogue order
        self.pages = []
        page_json = 'hero.json'
        first = self.load(page_json)
        self.animations = first.get('animations', {})
        related = first['meta'].get('related_multi_packs', [])
        self.add_page(first)
        for other in related:
            self.add_page(self.load(other))
        self.plays = {}
        self.times = {}
        with open(os.path.join(folder, 'trial.timing')) as f:
            for line in f:
                words = line.split()
                if not words or words[0].startswith('#'):
                    continue
                if words[0] == 'frame':
                    self.times[' '.join(words[2:])] = int(words[1])
                else:
                    self.plays[' '.join(words[3:])] = (words[1], words[2] == 'loop')

    def load(self, name):
        with open(os.path.join(self.folder, name)) as f:
            return json.load(f)

    def add_page(self, data):
        page = len(self.pages)
        self.pages.append(data['meta']['image'])
        for key, frame in data['frames'].items():
            frame = dict(frame, page=page, png=data['meta']['image'])
            self.frames[key] = frame
            self.order.append(key)

    def ms(self, key):
        return self.times.get(key, UNTIMED_MS)

    def play(self, name):
        return self.plays.get(name, ('forward', True))

    def on_one_page(self, name):
        return len({self.frames[k]['page'] for k in self.animations[name]}) == 1


class Checks:
    def __init__(self):
        self.failed = 0
        self.passed = 0

    def equal(self, what, got, meant):
        if got == meant:
            self.passed += 1
        else:
            self.failed += 1
            print(f'FAIL {what}: got {got!r}, meant {meant!r}')


def rect(frame):
    f = frame['frame']
    return [f['x'], f['y'], f['w'], f['h']]


def check_phaser(run, checks):
    with open(os.path.join(run.folder, 'phaser.json')) as f:
        made = {a['name']: a for a in json.load(f)['animations']}
    meant = [n for n in run.animations if run.on_one_page(n)]
    checks.equal('Phaser: the animations made', sorted(made), sorted(meant))
    for name in meant:
        if name not in made:
            continue
        anim = made[name]
        direction, loop = run.play(name)
        keys = run.animations[name][::-1] if direction == 'reverse' else run.animations[name]
        checks.equal(f'Phaser {name}: yoyo', anim['yoyo'], direction == 'pingpong')
        checks.equal(f'Phaser {name}: frame count', len(anim['frames']), len(keys))
        for got, key in zip(anim['frames'], keys):
            frame = run.frames[key]
            sss, size = frame['spriteSourceSize'], frame['sourceSize']
            checks.equal(f'Phaser {name} {key}: rectangle', [got['x'], got['y'], got['w'], got['h']], rect(frame))
            checks.equal(f'Phaser {name} {key}: duration', got['duration'], run.ms(key))
            checks.equal(f'Phaser {name} {key}: trimmed', got['trimmed'], frame['trimmed'])
            if frame['trimmed']:
                checks.equal(f'Phaser {name} {key}: place in the picture', [got['trimX'], got['trimY']],
                             [sss['x'], sss['y']])
            checks.equal(f'Phaser {name} {key}: picture size', [got['sourceW'], got['sourceH']], [size['w'], size['h']])


def godot_order(keys, direction, loop):
    if direction == 'reverse':
        return keys[::-1]
    if direction == 'pingpong':
        return keys + keys[-2:(0 if loop else None):-1] if len(keys) > 1 else keys
    return keys


def check_godot(run, checks):
    with open(os.path.join(run.folder, 'godot.txt')) as f:
        lines = [json.loads(l[len('TRIAL '):]) for l in f if l.startswith('TRIAL ')]
    checks.equal('Godot: resources loaded', len(lines), 1)
    if not lines:
        return
    made = {a['name']: a for a in lines[0]['animations']}
    animated = {k for keys in run.animations.values() for k in keys}
    singles = [k for k in run.order if k not in animated and k not in run.animations]
    checks.equal('Godot: the animations', sorted(made), sorted(list(run.animations) + singles))
    meant = {name: (godot_order(keys, *run.play(name)), run.play(name)[1]) for name, keys in run.animations.items()}
    meant.update({k: ([k], True) for k in singles})
    for name, (keys, loop) in meant.items():
        if name not in made:
            continue
        anim = made[name]
        checks.equal(f'Godot {name}: loop', anim['loop'], loop)
        speed = 1000.0 * len(keys) / sum(run.ms(k) for k in keys)
        checks.equal(f'Godot {name}: speed', round(anim['speed'], 3), round(speed, 3))
        checks.equal(f'Godot {name}: frame count', len(anim['frames']), len(keys))
        for got, key in zip(anim['frames'], keys):
            frame = run.frames[key]
            sss, size = frame['spriteSourceSize'], frame['sourceSize']
            checks.equal(f'Godot {name} {key}: page', got['atlas'], 'res://' + frame['png'])
            checks.equal(f'Godot {name} {key}: region', got['region'], rect(frame))
            margin = ([sss['x'], sss['y'], size['w'] - sss['w'], size['h'] - sss['h']] if frame['trimmed']
                      else [0, 0, 0, 0])
            checks.equal(f'Godot {name} {key}: margin', got['margin'], margin)
            checks.equal(f'Godot {name} {key}: size', got['size'], [size['w'], size['h']])


def region_name(run, key):
    for name, keys in run.animations.items():
        if key in keys:
            return name, int(re.search(r'(\d+)$', key).group(1))
    return key, -1


def check_spine(run, checks):
    with open(os.path.join(run.folder, 'spine.json')) as f:
        atlas = json.load(f)
    checks.equal('Spine: pages', [p['name'] for p in atlas['pages']], run.pages)
    checks.equal('Spine: regions', len(atlas['regions']), len(run.order))
    for got, key in zip(atlas['regions'], run.order):
        frame = run.frames[key]
        sss, size = frame['spriteSourceSize'], frame['sourceSize']
        checks.equal(f'Spine {key}: name and index', [got['name'], got['index']], list(region_name(run, key)))
        checks.equal(f'Spine {key}: page', got['page'], frame['png'])
        checks.equal(f'Spine {key}: bounds', [got['x'], got['y'], got['width'], got['height']], rect(frame))
        # libGDX measures the offset from the picture's bottom edge.
        offsets = [sss['x'], size['h'] - sss['y'] - sss['h'], size['w'], size['h']]
        checks.equal(f'Spine {key}: offsets',
                     [got['offsetX'], got['offsetY'], got['originalWidth'], got['originalHeight']], offsets)


def main():
    run = Run(sys.argv[1])
    checks = Checks()
    for engine, check in (('Phaser', check_phaser), ('Godot', check_godot), ('Spine', check_spine)):
        before = checks.failed
        try:
            check(run, checks)
        except (OSError, ValueError, KeyError) as e:
            checks.failed += 1
            print(f'FAIL {engine}: {e!r}')
        print(f'{engine}: {"ok" if checks.failed == before else "FAILED"}')
    print(f'{sys.argv[1]}: {checks.passed} checks passed, {checks.failed} failed')
    sys.exit(1 if checks.failed else 0)


if __name__ == '__main__':
    main()
