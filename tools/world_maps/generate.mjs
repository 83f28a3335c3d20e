// Writes the two world map pictures the app draws under its node dots.
//
// Natural Earth's 1:50m countries in the equirectangular projection the app places its dots with:
// x = (longitude + 180) × 2000 / 360, y = (90 − latitude) × 1000 / 180, so the picture's viewBox is
// exactly 0 0 2000 1000. The sea is a rectangle in the map's background colour; every country is a
// path of its own (Qt's SVG reader truncates one path of the whole world, losing islands and
// continents drawn last).
//
//   cd tools/world_maps && npm install && node generate.mjs ../../app/assets/maps
import fs from 'fs';
import path from 'path';
import { createRequire } from 'module';
import { geoEquirectangular, geoPath } from 'd3-geo';
import { feature } from 'topojson-client';

const require = createRequire(import.meta.url);
const atlas = JSON.parse(fs.readFileSync(require.resolve('world-atlas/countries-50m.json')));
const countries = feature(atlas, atlas.objects.countries).features;

const width = 2000;
const height = 1000;
const projection = geoEquirectangular()
  .scale(width / (2 * Math.PI))
  .translate([width / 2, height / 2])
  .precision(0.1);
const pathOf = geoPath(projection).digits(1);

const themes = {
  light: { sea: '#c8dff0', land: '#f3f1ea', border: '#a9bccb' },
  dark: { sea: '#0c111d', land: '#1c2536', border: '#34425c' },
};

function svg({ sea, land, border }) {
  const out = [];
  out.push(`<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" viewBox="0 0 ${width} ${height}" width="${width}" height="${height}">`);
  out.push(`<rect x="0" y="0" width="${width}" height="${height}" fill="${sea}"/>`);
  out.push(`<g fill="${land}" stroke="${border}" stroke-width="0.6" stroke-linejoin="round">`);
  for (const country of countries) {
    const d = pathOf(country);
    if (d) out.push(`<path d="${d}"/>`);
  }
  out.push('</g>');
  out.push('</svg>');
  return out.join('\n') + '\n';
}

const outDir = process.argv[2];
if (!outDir) {
  console.error('usage: node generate.mjs <output folder>');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
for (const [name, colours] of Object.entries(themes)) {
  fs.writeFileSync(path.join(outDir, `world_${name}.svg`), svg(colours));
}
