#!/usr/bin/env python3
"""mozaret-pack against the plain C packer, whole processes, one command.

usage: bench/floor/run.py [--pack PATH] [--baseline PATH] [--sizes 1000 5000 12000] [--rounds 7]
                         [--pixel-art N] [--optipng] [--work DIR] [--peers] [--node-modules DIR]
                         [--up-to-date] [--pages] [--from-sheet]

For each size it draws the sprites (gen_sprites.py), builds floor.c, and times interleaved
(harness.py, `sync` untimed before every command) the floor against mozaret-pack's BMP job
(`--mask`) and its PNG job (`--png --json`), all writing to DIR on the same disk. Prints the
machine, its load and one table a size; the ratio column is the median of the per-round ratios
of wall time against the floor. With --peers the same job is timed, in the same rounds, done
with Pillow, ImageMagick and free-tex-packer-core (peers/), each writing a PNG sheet; the last
is looked for in DIR/node_modules (`npm install --prefix DIR free-tex-packer-core`) and left out
when it is not there. With --baseline another build's two jobs (an older mozaret-pack) are timed
in the same rounds, as bmp-baseline and png-baseline, for a before-and-after table. With
--up-to-date the PNG job is also run into outputs that it finds up to date after the warm-up
(png-up-to-date), to set the check against a full run. With --pages the PNG job is also run
with the pages engines load (`--padding 1 --extrude 1 --trim --max-size 4096`, png-pages), and
the ratio column is against the plain PNG job instead of the floor. With --pixel-art N, N
pixel-art sprites of 16 colours (gen_pixel_art.py) are timed the same way after the sizes. With
--optipng, each PNG job's file is set against `optipng -o2` (Debian's optipng) of the same
pixels, after the timing: bytes, and the ratio. With --from-sheet the sprites are packed once,
untimed, into a sheet of their own, and what is timed instead is writing that saved sheet's PNG
and JSON (`--from`, from-sheet, and from-sheet-baseline with --baseline, the ratio column then
against the baseline) next to reading the sheet's two files (`wc -l`, read-set); the two builds'
PNG and JSON files are checked to be the same bytes.
"""
import argparse
import os
import platform
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def load():
    with open('/proc/loadavg') as f:
        return ' '.join(f.read().split()[:3])


def peer_commands(listing, out, node_modules):
    peers = os.path.join(HERE, 'peers')
    cmds = ['pillow=/usr/bin/python3 %s/pillow_pack.py %s 2048 %s/pillow.png' % (peers, listing, out),
            'imagemagick=sh %s/imagemagick_pack.sh %s 2048 %s/imagemagick.png' % (peers, listing, out)]
    modules = os.path.join(node_modules, 'node_modules')
    if os.path.isdir(os.path.join(modules, 'free-tex-packer-core')):
        cmds.append('free-tex-packer-core=NODE_PATH=%s node %s/free_tex_packer_pack.js %s 2048 %s/ftp' % (
            modules, peers, listing, out))
    else:
        print('free-tex-packer-core left out: not in %s' % modules)
    return cmds


def knows(pack, option):
    return option in subprocess.run([pack, '--help'], capture_output=True, text=True).stdout


def pack_commands(pack, suffix, listing, out):
    # Every round packs: a build that leaves outputs it finds up to date is told to anyway.
    common = '%s -q --width 2048 --background 16777215%s' % (pack, ' --force' if knows(pack, '--force') else '')
    bmp, png = 'bmp' + suffix, 'png' + suffix
    return ['%s=%s --mask --list %s %s/%s' % (bmp, common, listing, out, bmp),
            '%s=%s --png %s/%s.png --json %s/%s.json --list %s %s/%s' % (png, common, out, png, out, png, listing, out, png)]


def up_to_date_command(pack, listing, out):
    """The PNG job into outputs of its own, which the warm-up round writes and every later round
    finds up to date."""
    return 'png-up-to-date=%s -q --width 2048 --background 16777215 --png %s/u.png --json %s/u.json --list %s %s/u' % (
        pack, out, out, listing, out)


def pages_command(pack, listing, out):
    """The PNG job with the pages shaped for engines: padded, extruded, trimmed, 4096 at most."""
    return ('png-pages=%s -q --width 2048 --background 16777215 --force --padding 1 --extrude 1 --trim --max-size 4096 '
            '--png %s/pages.png --json %s/pages.json --list %s %s/pages' % (pack, out, out, listing, out))


def from_sheet_commands(pack, baseline, listing, out):
    """The saved sheet's PNG and JSON written by each build into a folder of its own (so that the
    JSON files name the same PNG), and the sheet's files read."""
    sheet = os.path.join(out, 'from-set')
    subprocess.check_call([pack, '-q', '--width', '2048', '--background', '16777215', '--list', listing, sheet])
    cmds = ['read-set=wc -l %s.Gat %s.Bmp' % (sheet, sheet)]
    for name, build in [('from-sheet', pack), ('from-sheet-baseline', baseline)]:
        if build:
            os.makedirs(os.path.join(out, name), exist_ok=True)
            cmds.append('%s=%s -q --from %s.Gat --png %s/%s/s.png --json %s/%s/s.json' % (
                name, build, sheet, out, name, out, name))
    return cmds


def check_from_sheet_same(out):
    for name in ['s.png', 's.json']:
        with open(os.path.join(out, 'from-sheet', name), 'rb') as a, \
                open(os.path.join(out, 'from-sheet-baseline', name), 'rb') as b:
            print('%s: %s' % (name, 'the same bytes' if a.read() == b.read() else 'DIFFERENT'))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--pack', default=os.path.join(ROOT, 'build', 'run', 'mozaret-pack'))
    ap.add_argument('--sizes', type=int, nargs='+', default=[1000, 5000, 12000])
    ap.add_argument('--rounds', type=int, default=7)
    ap.add_argument('--work', default='/tmp/mozaret-floor-bench')
    ap.add_argument('--baseline')
    ap.add_argument('--pixel-art', type=int)
    ap.add_argument('--optipng', action='store_true')
    ap.add_argument('--peers', action='store_true')
    ap.add_argument('--node-modules', default='/tmp/mozaret-peers')
    ap.add_argument('--up-to-date', action='store_true')
    ap.add_argument('--pages', action='store_true')
    ap.add_argument('--from-sheet', action='store_true')
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    floor = os.path.join(a.work, 'floor')
    subprocess.check_call(['gcc', '-O2', '-o', floor, os.path.join(HERE, 'floor.c')])
    print('machine: %s, %d processors; load before: %s; %d rounds after one warm-up' % (
        platform.processor() or platform.machine(), os.cpu_count(), load(), a.rounds))
    sets = [('%d' % n, 'sprites%d' % n, 'gen_sprites.py', n) for n in a.sizes]
    if a.pixel_art:
        sets.append(('%d pixel-art' % a.pixel_art, 'pixel-art%d' % a.pixel_art, 'gen_pixel_art.py', a.pixel_art))
    for label, folder, generator, n in sets:
        sprites = os.path.join(a.work, folder)
        if not os.path.exists(os.path.join(sprites, 'list.txt')):
            subprocess.check_call([sys.executable, os.path.join(HERE, generator), str(n), sprites],
                                  stdout=subprocess.DEVNULL)
        listing = os.path.join(sprites, 'list.txt')
        out = os.path.join(a.work, 'out')
        os.makedirs(out, exist_ok=True)
        if a.from_sheet:
            cmds = from_sheet_commands(a.pack, a.baseline, listing, out)
            ref = 'from-sheet-baseline' if a.baseline else 'read-set'
            print('\n%s sprites, the saved sheet (load %s)' % (label, load()))
            sys.stdout.flush()
            subprocess.check_call([sys.executable, os.path.join(HERE, 'harness.py'), '--runs', str(a.rounds),
                                   '--warmup', '1', '--sync-before', '--ref', ref, '--label', label] + cmds)
            print('load after: %s' % load())
            if a.baseline:
                check_from_sheet_same(out)
            continue
        cmds = ['floor=%s %s 2048 %s/floor' % (floor, listing, out)] + pack_commands(a.pack, '', listing, out)
        if a.up_to_date:
            cmds.append(up_to_date_command(a.pack, listing, out))
        if a.pages:
            cmds.append(pages_command(a.pack, listing, out))
        if a.baseline:
            cmds += pack_commands(a.baseline, '-baseline', listing, out)
        if a.peers:
            cmds += peer_commands(listing, out, a.node_modules)
        print('\n%s sprites (load %s)' % (label, load()))
        sys.stdout.flush()
        subprocess.check_call([sys.executable, os.path.join(HERE, 'harness.py'), '--runs', str(a.rounds),
                               '--warmup', '1', '--sync-before', '--ref', 'png' if a.pages else 'floor',
                               '--label', label] + cmds)
        print('load after: %s' % load())
        if a.optipng:
            print_png_bytes(out, a.baseline)


def print_png_bytes(out, baseline):
    """The PNG jobs' files against the smaller of what optipng -o2 makes of each: it keeps a file
    it cannot better, and what it finds depends on the colour type it starts from."""
    names = ['png'] + (['png-baseline'] if baseline else [])
    optimised = []
    for name in names:
        path = os.path.join(out, name + '-optipng.png')
        if os.path.exists(path):
            os.remove(path)
        subprocess.check_call(['optipng', '-quiet', '-o2', '-out', path, os.path.join(out, name + '.png')])
        optimised.append(os.path.getsize(path))
    reference = min(optimised)
    print('| PNG | bytes | / optipng -o2 (%d bytes) |' % reference)
    print('|---|---|---|')
    for name in names:
        size = os.path.getsize(os.path.join(out, name + '.png'))
        print('| %s | %d | %.2fx |' % (name, size, size / reference))


if __name__ == '__main__':
    main()
