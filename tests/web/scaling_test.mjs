// The picture's size on the page, measured on the browser's own screenshots
// (device pixels), for a table of page sizes and device pixel ratios in each
// scaling choice: sharp (the default), integer and nearest.
//   node scaling_test.mjs SITE OUTDIR
// The page shows patterns of stripes two pixels of the picture wide, red
// across and green down, blue throughout, twice, the second a pixel further
// on; a strip across the page and one down it give the edges between the
// picture's columns and rows (where the red or the green crosses half way),
// and so their widths, and the picture's extent (the blue).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {check, failures, launchBrowser, serve} from './browser_tools.mjs';

const [site, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node scaling_test.mjs SITE OUTDIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

const viewports = [[1920, 955], [1536, 730], [1366, 657], [390, 844], [844, 390], [800, 600]];
const ratios = [1, 1.1, 1.25, 1.5, 1.75, 2, 2.25, 2.625, 3, 3.5];
const choices = ['sharp', 'integer', 'nearest'];

// Each column's width in device pixels along the profiles of both patterns
// (0..255: red across, green down), within the picture's extent (blue above
// half); and the page's size in device pixels along them.
function measure(profiles) {
  const inside = profiles[0].map(pixel => pixel.blue > 127.5);
  const start = inside.indexOf(true), end = inside.lastIndexOf(true) + 1;
  const edges = [start, end];
  let blended = 0, run = 0, longestBlend = 0;
  for (const profile of profiles) {
    for (let at = start; at < end - 1; at++) {
      const here = profile[at].value, next = profile[at + 1].value;
      run = here > 0 && here < 255 ? run + 1 : 0;
      blended += run > 0;
      longestBlend = Math.max(longestBlend, run);
      // Between the two pixels' centres, where the value crosses half way.
      if ((here - 127.5) * (next - 127.5) < 0) edges.push(at + 0.5 + (127.5 - here) / (next - here));
    }
  }
  edges.sort((a, b) => a - b);
  const widths = edges.slice(1).map((edge, index) => edge - edges[index]);
  return {start, extent: end - start, widths, blended, longestBlend, page: profiles[0].length};
}

// The first picture's hint stands over its foot until the first input,
// which would lead on from the help screen: it is put away as that input
// would, so that only the picture is measured.
const withoutHint = page => page.evaluate(() => { document.getElementById('hint').hidden = true; });

// The strips of a screenshot through the middle of the page, as profiles.
// The page's last device pixel may lie past its last whole CSS pixel.
async function strips(page, session, width, height, ratio) {
  const capture = clip => session.send('Page.captureScreenshot', {format: 'png', clip: {...clip, scale: 1}})
    .then(shot => shot.data);
  const whole = size => Math.ceil(size * ratio - 1e-9) / ratio;
  const across = await capture({x: 0, y: Math.floor(height / 2), width: whole(width), height: 1});
  const down = await capture({x: Math.floor(width / 2), y: 0, width: 1, height: whole(height)});
  return page.evaluate(async (across, down) => {
    const pixels = async (data, along) => {
      const bytes = Uint8Array.from(atob(data), character => character.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                             {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const length = along === 'across' ? bitmap.width : bitmap.height;
      const line = context.getImageData(0, 0, along === 'across' ? length : 1, along === 'across' ? 1 : length).data;
      const channel = along === 'across' ? 0 : 1;
      return Array.from({length}, (_, at) => ({value: line[4 * at + channel], blue: line[4 * at + 2]}));
    };
    return {across: await pixels(across, 'across'), down: await pixels(down, 'down')};
  }, across, down);
}

// A pattern as the program's picture: stripes two pixels wide, red across,
// green down, `shift` pixels on.
function showPattern(shift) {
  const pixels = new Uint8ClampedArray(640 * 350 * 4);
  const stripe = at => ((at + shift) >> 1) & 1 ? 255 : 0;
  for (let y = 0; y < 350; y++) {
    for (let x = 0; x < 640; x++) pixels.set([stripe(x), stripe(y), 255, 255], (y * 640 + x) * 4);
  }
  kelmoranditePicture.paint(pixels);
}

const spread = widths => Math.max(...widths) - Math.min(...widths);
const rounded = value => Math.round(value * 100) / 100;

// What each choice promises, for one page size: a list of faults.
function faults(choice, across, down) {
  const found = [];
  const [deviceWidth, deviceHeight] = [across.page, down.page];
  const largestWidth = Math.min(deviceWidth, deviceHeight * 4 / 3), largestHeight = Math.min(deviceHeight, deviceWidth * 3 / 4);
  const scale = Math.min(Math.floor(deviceWidth / 640), Math.floor(deviceHeight / 480));
  const whole = choice === 'integer' && scale > 0;
  const [pictureWidth, pictureHeight] = whole ? [640 * scale, 480 * scale] : [largestWidth, largestHeight];
  // Within a device pixel, and centred (the bars are black).
  if (Math.abs(across.extent - pictureWidth) > 1 || Math.abs(down.extent - pictureHeight) > 1) {
    found.push(`${across.extent} x ${down.extent} shown, ${rounded(pictureWidth)} x ${rounded(pictureHeight)} expected`);
  }
  if (Math.abs(across.start - (deviceWidth - across.extent) / 2) > 1 || Math.abs(down.start - (deviceHeight - down.extent) / 2) > 1) {
    found.push(`not centred: at ${across.start}, ${down.start}`);
  }
  // Below 640 x 480 some columns or rows must share a pixel.
  if (pictureWidth < 640 || pictureHeight < 480) return found;
  for (const [what, measured, count] of [['columns', across, 640], ['rows', down, 350]]) {
    const ideal = measured.extent / count;
    const {widths} = measured;
    if (widths.length !== count) {
      found.push(`${widths.length} ${what} of ${count}`);
      continue;
    }
    if (choice === 'sharp') {
      // Every one within a device pixel of the others and less than half
      // a pixel from its share (nearest neighbour's whole pixels are not);
      // an edge softened over two device pixels at most.
      const off = Math.max(...widths.map(width => Math.abs(width - ideal)));
      if (spread(widths) > 1 || off >= 0.5 || measured.longestBlend > 2) {
        found.push(`${what} ${rounded(Math.min(...widths))} to ${rounded(Math.max(...widths))}, ` +
                   `edges softened over ${measured.longestBlend} pixels`);
      }
    } else {
      // Whole pixels, unblended: exactly the scale's columns in integer, the
      // nearest whole numbers otherwise.
      const allowed = whole && what === 'columns' ? [scale] : [Math.floor(ideal), Math.ceil(ideal)];
      if (measured.blended > 0 || !widths.every(width => allowed.includes(width))) {
        found.push(`${what} ${[...new Set(widths.map(rounded))].sort((a, b) => a - b).join(', ')} (${allowed.join(' or ')} expected)` +
                   `, ${measured.blended} blended pixels`);
      }
    }
  }
  return found;
}

// Waits until the page has laid itself out and shown its picture anew.
const settled = page => page.evaluate(() => new Promise(shown => requestAnimationFrame(() => requestAnimationFrame(shown))));

async function measured(page, session, width, height, ratio) {
  const shown = [];
  for (const shift of [0, 1]) {
    await page.evaluate(showPattern, shift);
    await settled(page);
    shown.push(await strips(page, session, width, height, ratio));
  }
  return {across: measure(shown.map(strip => strip.across)), down: measure(shown.map(strip => strip.down))};
}

const {server, address} = await serve(site);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmorandite-scaling-'));
let browser = null;
try {
  const table = [];
  // A browser for each ratio: the ratio of its screen, as a device has it,
  // so that the page's device pixels and the screenshot's are the device's.
  for (const ratio of ratios) {
    browser = await launchBrowser(path.join(work, 'profile'), [`--force-device-scale-factor=${ratio}`]);
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await page.setViewport({width: 1536, height: 730, deviceScaleFactor: ratio});
    await page.goto(address, {waitUntil: 'load'});
    await page.waitForFunction(() => kelmorandite.pictures >= 1, {timeout: 20000});
    await withoutHint(page);
    if (ratio === 1.25) {
      // The help screen in each choice, for a person to look at.
      for (const choice of choices) {
        await page.evaluate(choice => kelmoranditePicture.choose(choice), choice);
        await settled(page);
        await page.screenshot({path: path.join(outDir, `help-1536x730-at-1.25-${choice}.png`)});
      }
    }
    for (const [width, height] of viewports) {
      const found = [];
      await page.setViewport({width, height, deviceScaleFactor: ratio});
      for (const choice of choices) {
        await page.evaluate(choice => kelmoranditePicture.choose(choice), choice);
        const {across, down} = await measured(page, session, width, height, ratio);
        found.push(...faults(choice, across, down).map(fault => `${choice}: ${fault}`));
        const range = widths => widths.length ? `${rounded(Math.min(...widths))} to ${rounded(Math.max(...widths))}` : '-';
        table.push(`${width} x ${height} at ${ratio}, ${choice}: ${across.extent} x ${down.extent} device px, ` +
                   `columns ${range(across.widths)}, rows ${range(down.widths)}`);
      }
      check(found.length === 0, `${width} x ${height} at ${ratio}: sharp, integer and nearest as promised`, found.join('; '));
    }
    await browser.close();
    browser = null;
  }
  fs.writeFileSync(path.join(outDir, 'scaling.txt'), table.join('\n') + '\n');

  // The address's choice is taken; a word that is not one is noted, and the
  // picture is sharp. At 1000 x 800 integer shows 640 x 480, sharp 1000 x 750.
  browser = await launchBrowser(path.join(work, 'profile'));
  for (const [query, extent, note] of [['?scaling=integer', 640, null], ['?scaling=nearest', 1000, null],
                                       ['?scaling=blurry', 1000, /the scaling "blurry" is not one of sharp, integer, nearest/]]) {
    const page = await browser.newPage();
    const lines = [];
    page.on('console', message => lines.push(message.text()));
    await page.setViewport({width: 1000, height: 800, deviceScaleFactor: 1});
    await page.goto(address + query, {waitUntil: 'load'});
    await page.waitForFunction(() => kelmorandite.pictures >= 1, {timeout: 20000});
    await withoutHint(page);
    const {across} = await measured(page, await page.createCDPSession(), 1000, 800, 1);
    const blended = across.blended > 0;
    const noted = note === null ? !lines.some(line => /scaling/.test(line)) : lines.some(line => note.test(line));
    check(across.extent === extent && blended === (query === '?scaling=blurry') && noted,
          `the address ${query} chooses its scaling${note ? ', with a note' : ''}`, `${across.extent} px wide`);
    await page.close();
  }
} finally {
  if (browser) await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log(failures() === 0 ? 'ok: the picture at every size' : `${failures()} check(s) failed`);
process.exit(failures() === 0 ? 0 : 1);
