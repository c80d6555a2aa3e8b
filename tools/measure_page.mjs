// The page's budgets, measured in Debian's chromium against the site served
// as ./web.sh --serve serves it (tools/measure_page.sh starts this):
//   node measure_page.mjs SITE NATIVE-REPLAY SERVE-SITE ROUNDS [NODE-REPLAY]
// Prints one line a budget: the main thread's share of a core on the
// unchanging help screen and on the running carpet in each scaling choice,
// the carpet's frame work against the native runner's (and the browser
// build's runner under node, which has no Asyncify, beside them), the first
// picture from the start of the navigation, the program's download included,
// on the loopback and on a throttled line, and, where KEL_LIGHTHOUSE names
// Lighthouse's command, its scores of the served page.
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const [site, nativeReplay, serveSite, roundsText, nodeReplay] = process.argv.slice(2);
if (!serveSite) {
  console.error('usage: node measure_page.mjs SITE NATIVE-REPLAY SERVE-SITE [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsText) || 5;
const carpetFrames = 10000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmorandite-measure-'));
const served = path.join(work, 'site');
fs.cpSync(site, served, {recursive: true});
fs.writeFileSync(path.join(served, 'carpet.script'), '0 key space\n');
fs.writeFileSync(path.join(work, 'carpet.script'), '0 key space\n');

// Debian's python3, as ./web.sh --serve runs the server: its brotli comes from python3-brotli.
const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
const server = spawn(python, [serveSite, served, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
const address = await new Promise((resolve, reject) => {
  readline.createInterface({input: server.stdout}).once('line', resolve);
  server.once('exit', status => reject(new Error(`the server ended with status ${status}`)));
});
const browser = await puppeteer.launch({
  executablePath: process.env.KEL_CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  args: ['--headless=new', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
         '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         `--user-data-dir=${path.join(work, 'profile')}`],
  defaultViewport: {width: 1280, height: 960, deviceScaleFactor: 1},
});

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const range = (values, digits = 2) =>
  `${Math.min(...values).toFixed(digits)} to ${Math.max(...values).toFixed(digits)} ` +
  `(median ${median(values).toFixed(digits)})`;

// A page of its own, in a context of its own: no offline copy, no cache.
async function open(query, network = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', {cacheDisabled: true});
  if (network) await session.send('Network.emulateNetworkConditions', {offline: false, ...network});
  await page.goto(address + query, {waitUntil: 'load'});
  return {page, session, close: () => context.close()};
}

// The main thread's busy time over the next `ms`, in % of a core.
async function busyShare(session, ms) {
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics
    .find(metric => metric.name === 'TaskDuration').value;
  const before = await busy(), start = performance.now();
  await new Promise(resolve => setTimeout(resolve, ms));
  const after = await busy(), seconds = (performance.now() - start) / 1000;
  return (after - before) / seconds * 100;
}

async function firstPictureMs(network) {
  const {page, close} = await open('', network);
  await page.waitForFunction(() => kelmorandite.firstPictureAt !== null, {timeout: 60000, polling: 5});
  const ms = await page.evaluate(() => kelmorandite.firstPictureAt);
  await close();
  return ms;
}

// A runner's whole run of the carpet, in milliseconds, and the best of three.
function runMs(runner, frames = carpetFrames) {
  const start = process.hrtime.bigint();
  execFileSync(runner, ['--tail', ':', '--frames', String(frames), '--script', path.join(work, 'carpet.script')]);
  return Number(process.hrtime.bigint() - start) / 1e6;
}
const bestRunMs = (runner, frames = carpetFrames) =>
  Math.min(runMs(runner, frames), runMs(runner, frames), runMs(runner, frames));

// The frames' own time: node takes a third of a second to start and to
// compile the program, which a run of one frame measures.
const framesMs = (runner, frames) => bestRunMs(runner, frames) - bestRunMs(runner, 1);

// Lighthouse's scores of the served page (its mobile defaults), in runs of
// its own browser.
function lighthouseRun(command) {
  const report = path.join(work, 'lighthouse.json');
  const flags = ['--headless=new', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'];
  execFileSync(command, [address, `--chrome-path=${process.env.KEL_CHROMIUM || '/usr/bin/chromium'}`,
                         `--chrome-flags=${flags.join(' ')}`, '--output=json', `--output-path=${report}`, '--quiet',
                         '--only-categories=performance,accessibility,best-practices,seo'],
               {stdio: ['ignore', 'ignore', 'inherit']});
  const {categories, audits} = JSON.parse(fs.readFileSync(report, 'utf8'));
  return {
    scores: Object.fromEntries(Object.entries(categories).map(([name, category]) => [name, category.score])),
    cls: audits['cumulative-layout-shift'].numericValue,
    lcpMs: audits['largest-contentful-paint'].numericValue,
    fcpMs: audits['first-contentful-paint'].numericValue,
    tbtMs: audits['total-blocking-time'].numericValue,
  };
}

try {
  // The help screen waits for a key: the main thread's busy time over 5 s.
  const shares = [];
  for (let round = 0; round < rounds; round++) {
    const {page, session, close} = await open('');
    await page.waitForFunction(() => kelmorandite.pictures >= 1, {timeout: 20000});
    await new Promise(resolve => setTimeout(resolve, 500));
    shares.push(await busyShare(session, 5000));
    await close();
  }
  console.log(`help screen, main thread: ${range(shares)} % of a core (${rounds} rounds of 5 s)`);

  // The carpet running at 60 pictures a second on a 1920 x 1080 page (the
  // picture 1440 x 1080): the main thread's busy time over 5 s, painting and
  // scaling included, in each scaling choice.
  for (const scaling of ['sharp', 'integer', 'nearest']) {
    const shares = [];
    for (let round = 0; round < rounds; round++) {
      const {page, session, close} = await open(`?tail=:&scaling=${scaling}`);
      await page.setViewport({width: 1920, height: 1080, deviceScaleFactor: 1});
      await page.waitForFunction(() => kelmorandite.pictures >= 1, {timeout: 20000});
      await page.keyboard.press('Space');
      await new Promise(resolve => setTimeout(resolve, 1000));
      shares.push(await busyShare(session, 5000));
      await close();
    }
    console.log(`the carpet at 1920 x 1080, ${scaling}, main thread: ${range(shares)} % of a core (${rounds} rounds of 5 s)`);
  }

  // The carpet's frame work, the page's against the native runner's: in
  // each round the best of three of each, taken in turns, so that both sides
  // get the same measure and a slow moment of the machine falls on both.
  const ratios = [], browserUs = [], nativeUs = [], nodeRatios = [];
  for (let round = 0; round < rounds; round++) {
    let pageBest = Infinity, nativeBest = Infinity;
    for (let run = 0; run < 3; run++) {
      const {page, close} = await open(`?script=carpet.script&tail=:&frames=${carpetFrames}`);
      await page.waitForFunction(() => kelmorandite.frameWork !== null, {timeout: 120000, polling: 50});
      const frameWork = await page.evaluate(() => kelmorandite.frameWork);
      await close();
      pageBest = Math.min(pageBest, frameWork.workMs / frameWork.pageCopies * 1000);
      nativeBest = Math.min(nativeBest, runMs(nativeReplay) / carpetFrames * 1000);
    }
    browserUs.push(pageBest);
    nativeUs.push(nativeBest);
    ratios.push(pageBest / nativeBest);
    // Four times the frames, so that the start taken away is small beside them.
    if (nodeReplay) nodeRatios.push(framesMs(nodeReplay, 4 * carpetFrames) / bestRunMs(nativeReplay, 4 * carpetFrames));
  }
  console.log(`carpet frame work: ${range(browserUs)} µs in chromium, ${range(nativeUs)} µs native, ` +
              `${range(ratios)} × (${rounds} rounds, each the best of three on both sides)`);
  if (nodeReplay) {
    console.log(`the same frames by the runner under node, without Asyncify, its start taken away: ` +
                `${range(nodeRatios)} × native`);
  }

  const local = [], throttled = [];
  for (let round = 0; round < rounds; round++) local.push(await firstPictureMs(null));
  // 9 Mbit/s down and up, 60 ms of latency.
  const line = {latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8};
  for (let round = 0; round < rounds; round++) throttled.push(await firstPictureMs(line));
  console.log(`first picture from the navigation's start: ${range(local)} ms on the loopback, ` +
              `${range(throttled)} ms at 9 Mbit/s and 60 ms`);

  if (process.env.KEL_LIGHTHOUSE) {
    const runs = [];
    for (let round = 0; round < Math.min(rounds, 3); round++) runs.push(lighthouseRun(process.env.KEL_LIGHTHOUSE));
    const score = name => range(runs.map(run => run.scores[name]));
    console.log(`Lighthouse (${runs.length} runs): performance ${score('performance')}, ` +
                `accessibility ${score('accessibility')}, best practices ${score('best-practices')}, ` +
                `SEO ${score('seo')}; cumulative layout shift ${range(runs.map(run => run.cls), 3)}, ` +
                `largest contentful paint ${range(runs.map(run => run.lcpMs), 0)} ms, ` +
                `first contentful paint ${range(runs.map(run => run.fcpMs), 0)} ms, ` +
                `total blocking time ${range(runs.map(run => run.tbtMs), 0)} ms`);
  }
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}
