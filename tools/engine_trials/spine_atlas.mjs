// Reads a text atlas with spine-core's TextureAtlas and prints its pages and regions as JSON.
// Usage: node spine_atlas.mjs FILE.atlas (from a folder whose node_modules holds spine-core).
import { readFileSync } from 'node:fs';
import { TextureAtlas } from '@esotericsoftware/spine-core';

const atlas = new TextureAtlas(readFileSync(process.argv[2], 'utf8'));
console.log(JSON.stringify({
  pages: atlas.pages.map((p) => ({name: p.name, width: p.width, height: p.height, minFilter: p.minFilter,
                                  magFilter: p.magFilter})),
  regions: atlas.regions.map((r) => ({page: r.page.name, name: r.name, index: r.index, x: r.x, y: r.y,
                                      width: r.width, height: r.height, offsetX: r.offsetX, offsetY: r.offsetY,
                                      originalWidth: r.originalWidth, originalHeight: r.originalHeight})),
}));
