// What the browser tests and the benchmark share: the page served from
// 127.0.0.1 only, headless Chromium with software WebGL, and a page of the
// game with its console lines kept.
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import puppeteer from 'puppeteer-core';

// The page, served on loopback: the build folder, and any other folders at
// their own paths beside the page (the stored replays at replays/).
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function fileFor(pageFolder, besides, url) {
  const path = decodeURIComponent(new URL(url, 'http://x').pathname);
  const beside = Object.keys(besides).find((prefix) => path.startsWith(prefix));
  const [base, relative] = beside
    ? [besides[beside], path.slice(beside.length)]
    : [pageFolder, path === '/' ? 'index.html' : path.slice(1)];
  const file = normalize(join(base, relative));
  return file.startsWith(base + sep) ? file : null;
}

export function serve(pageFolder, besides = {}) {
  const server = createServer((request, response) => {
    const file = fileFor(pageFolder, besides, request.url);
    let body;
    try {
      body = file && statSync(file).isFile() ? readFileSync(file) : null;
    } catch {
      body = null;
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(body);
  });
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

// The browser.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

export async function launch(profile) {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--autoplay-policy=no-user-gesture-required',
    '--window-size=1100,1000',
  ];
  // Chromium will not start as root with its sandbox; nobody else needs this.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    // KORVANE_BROWSER_LOG=1 passes Chromium's own output through, to see why it stopped.
    executablePath: chromiumPath(), headless: true, args, userDataDir: profile,
    dumpio: process.env.KORVANE_BROWSER_LOG === '1',
    defaultViewport: { width: 1100, height: 1000, deviceScaleFactor: 1 },
  });
}

// A page of the game whose console lines are kept, with its query. The
// canvas is a WebGL one that keeps no picture once it has been shown, and a
// benchmark scene's program ends in the same task as its last frame, so the
// frame is read where the game says it is done, before anything else runs.
// Every page opened, for a failed test's pictures.
export const openPages = [];

export async function openGame(browser, base, query) {
  const page = await browser.newPage();
  openPages.push(page);
  await page.evaluateOnNewDocument(() => {
    const log = console.log;
    console.log = (text, ...rest) => {
      if (typeof text === 'string' && text.startsWith('benchmark: '))
        window.korvaneLastFrame = document.getElementById('canvas').toDataURL('image/png');
      return log.call(console, text, ...rest);
    };
  });
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push('page error: ' + error.message));
  await page.goto(`${base}/index.html${query}`, { waitUntil: 'load' });
  return { page, lines };
}

export async function waitFor(what, deadlineMs, check) {
  const end = Date.now() + deadlineMs;
  for (;;) {
    const found = await check();
    if (found) return found;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((next) => setTimeout(next, 100));
  }
}

// The status the game's program ended with, once it has.
export function exitStatus(page) {
  return page.evaluate(() => {
    const match = /ended \(status (\d+)\)/.exec(document.getElementById('status').textContent);
    return match ? Number(match[1]) : null;
  });
}

export async function waitForExit(page, deadlineMs) {
  await waitFor('the game to end', deadlineMs, async () => (await exitStatus(page)) !== null);
  return exitStatus(page);
}

