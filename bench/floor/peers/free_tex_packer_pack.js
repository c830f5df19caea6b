// The packing job done with free-tex-packer-core (from npm), as a build script would:
// node free_tex_packer_pack.js LIST WIDTH OUT  writes OUT.png and OUT.json (JSON hash).
// NODE_PATH names the folder where free-tex-packer-core is installed.
const fs = require('fs');
const path = require('path');
const texturePacker = require('free-tex-packer-core');

const [listing, width, out] = process.argv.slice(2);
const images = fs.readFileSync(listing, 'utf8').split('\n').filter(Boolean)
  .map((p) => ({ path: p, contents: fs.readFileSync(p) }));
const options = {
  textureName: path.basename(out), width: Number(width), height: 65536, fixedSize: false,
  powerOfTwo: false, padding: 0, allowRotation: false, detectIdentical: false, allowTrim: false,
  exporter: 'JsonHash', removeFileExtension: false, prependFolderName: true,
};
texturePacker(images, options, (files, error) => {
  if (error) { console.error(error); process.exit(1); }
  for (const f of files) fs.writeFileSync(path.join(path.dirname(out), f.name), f.buffer);
});
