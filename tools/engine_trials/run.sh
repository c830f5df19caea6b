#!/bin/bash
# Packs the trial pictures with mozaret-pack and has the engines themselves read the engine
# files: Phaser 3 in headless Chromium the tags JSON (load.aseprite, anims.createFromAseprite),
# Godot 3 the SpriteFrames resource, spine-core's TextureAtlas the text atlas. check.py then
# compares what each engine read with what was meant. Two runs: one page, and pages of at
# most 64 pixels. Not part of the test run: it needs the engines.
#
# Usage: tools/engine_trials/run.sh MOZARET_PACK ENGINES [WORK]
#   ENGINES  a folder in which `npm install phaser@3 @esotericsoftware/spine-core` was run
#   WORK     where the runs go (default: a new temporary folder)
# Needs chromium, godot3-server (Godot 3.2) and node on the PATH.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pack=$(realpath "$1")
engines=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")
python3 "$here/make_pictures.py" "$work"

# The page's DOM after its scripts ran, with the folder served on the loopback interface:
# loaders finish only over HTTP.
run_page() {
  local folder=$1 page=$2 port server
  port=$((20000 + RANDOM % 20000))
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$folder" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
  timeout 60 chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
    --disable-gpu-sandbox --virtual-time-budget=20000 --dump-dom "http://127.0.0.1:$port/$page" 2>/dev/null || true
  kill "$server"
}

# The pages' tags JSON and PNG files, in order, for the Phaser page.
list_pages() {
  python3 - "$1" <<'PY'
import json, os, sys
folder = sys.argv[1]
pages, n = [], 1
while True:
    suffix = '' if n == 1 else f'-{n}'
    if not os.path.exists(os.path.join(folder, f'hero-tags{suffix}.json')):
        break
    pages.append({'key': f'hero{suffix}', 'png': f'hero{suffix}.png', 'json': f'hero-tags{suffix}.json'})
    n += 1
json.dump({'pages': pages}, open(os.path.join(folder, 'trial.json'), 'w'))
PY
}

result_of_page() {
  python3 -c '
import html, re, sys
found = re.search(r"<pre id=\"result\">(.*?)</pre>", sys.stdin.read(), re.S)
print(html.unescape(found.group(1)) if found else "no result")'
}

status=0
for run in one pages; do
  out=$work/$run
  rm -rf "$out"
  mkdir -p "$out"
  case $run in
    one) options=(--trim --padding 2 --extrude 1) ;;
    pages) options=(--trim --padding 1 --max-size 64) ;;
  esac
  "$pack" --width 256 --list "$work/list.txt" --timing "$work/trial.timing" "${options[@]}" \
    --png "$out/hero.png" --json "$out/hero.json" --tags-json "$out/hero-tags.json" \
    --godot "$out/hero.tres" --atlas "$out/hero.atlas" "$out/hero"
  cp "$work/trial.timing" "$out/"

  # Phaser 3
  cp "$here/phaser.html" "$engines/node_modules/phaser/dist/phaser.min.js" "$out/"
  list_pages "$out"
  run_page "$out" phaser.html | result_of_page >"$out/phaser.json"

  # Godot 3: the PNGs are imported once by the editor, then the script loads the resource.
  mkdir -p "$out/godot"
  printf 'config_version=4\n\n[application]\n\nconfig/name="engine trial"\n' >"$out/godot/project.godot"
  cp "$here/check.gd" "$out"/hero*.png "$out/hero.tres" "$out/godot/"
  godot3-server --path "$out/godot" --editor --quit >"$out/godot-import.txt" 2>&1 || true
  godot3-server --path "$out/godot" -s check.gd >"$out/godot.txt" 2>&1 || true

  # spine-core, resolved from the engines' folder
  ln -sfn "$engines/node_modules" "$out/node_modules"
  cp "$here/spine_atlas.mjs" "$out/"
  (cd "$out" && node spine_atlas.mjs hero.atlas) >"$out/spine.json"

  python3 "$here/check.py" "$out" || status=1
done
echo "runs in $work"
exit $status
