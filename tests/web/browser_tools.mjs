// What the browser tests share: the account of their checks, the site served
// as the README's server serves it (tools/serve_site.py, named by
// KEL_SERVE_SITE), and Debian's chromium, headless, driven by puppeteer-core.

import {spawn} from 'node:child_process';
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

let failed = 0;
export function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failed++;
}
export const failures = () => failed;

// The folder on a free port of 127.0.0.1: the server and its address.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [process.env.KEL_SERVE_SITE, folder, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    readline.createInterface({input: server.stdout}).once('line', address => resolve({server, address}));
    server.once('error', reject);
    server.once('exit', status => reject(new Error(`the server ended with status ${status}`)));
  });
}

// The browser with a profile of its own in `profile`, and the command line's
// `extra` switches.
export function launchBrowser(profile, extra = []) {
  return puppeteer.launch({
    executablePath: process.env.KEL_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: ['--headless=new', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           `--user-data-dir=${profile}`, '--window-size=1320,1040', '--autoplay-policy=no-user-gesture-required',
           ...extra],
    defaultViewport: {width: 1280, height: 960, deviceScaleFactor: 1},
  });
}
