// The browser build in a real browser: headless Chromium with software
// WebGL, driven through puppeteer-core, the page served from 127.0.0.1 only.
//
//   node tests/web/browser-tests.mjs PAGE_FOLDER NATIVE_GAME
//
// PAGE_FOLDER is what `make web` built (build-web), NATIVE_GAME the desktop
// build's korvane, whose outcomes the page's must equal. CHROMIUM names the
// browser (default: chromium on PATH). Each test has a deadline of its own and
// the whole run one more; every wait is for a condition.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';
import { exitStatus, launch, openGame, openPages, serve, waitFor, waitForExit } from './page.mjs';

const root = resolve(fileURLToPath(import.meta.url), '..', '..', '..');
const [pageFolder, nativeGame] = process.argv.slice(2).map((path) => resolve(path));
if (!pageFolder || !nativeGame) {
  console.error('usage: node tests/web/browser-tests.mjs PAGE_FOLDER NATIVE_GAME');
  process.exit(2);
}
const replayFolder = join(root, 'tests', 'data', 'replays');
const referenceFolder = join(root, 'tests', 'data', 'reference');

// The reference images' own tolerance (tests/ReferenceImageTest.cpp).
const channelTolerance = 8;
const allowedDifferingPixels = 32;
// Where the player's high scores live in the page (an IndexedDB-backed folder).
const highScoreFile = '/home/web_user/.local/share/korvane/highscores.dat';

const wholeRunMs = 15 * 60 * 1000;
setTimeout(() => {
  console.error('FAIL: the browser tests did not end within 15 minutes');
  process.exit(1);
}, wholeRunMs).unref();

async function canvasPicture(page) {
  const canvas = await page.$('#canvas');
  return PNG.sync.read(Buffer.from(await canvas.screenshot({ type: 'png' })));
}

function pixel(png, x, y) {
  const i = (y * png.width + x) * 4;
  return { r: png.data[i], g: png.data[i + 1], b: png.data[i + 2] };
}

function differingPixels(a, b) {
  let differing = 0;
  for (let i = 0; i < a.data.length; i += 4)
    for (let c = 0; c < 3; ++c)
      if (Math.abs(a.data[i + c] - b.data[i + c]) > channelTolerance) {
        ++differing;
        break;
      }
  return differing;
}

// ---- the tests
const tests = [];
const test = (name, deadlineMs, body) => tests.push({ name, deadlineMs, body });

test('the menu in the page is the desktop\'s stored picture', 120000, async ({ browser, base }) => {
  // The scene the stored picture holds (tests/ReferenceImageTest.cpp, MainMenuAtRest).
  const { page, lines } = await openGame(browser, base,
    '?--benchmark-scene=menu&--benchmark-frames=300&--seed=20240611&--no-sound');
  const status = await waitForExit(page, 100000);
  if (status !== 0) throw new Error(`the menu scene ended with status ${status}: ${lines.join(' | ')}`);
  const lastFrame = await page.evaluate(() => window.korvaneLastFrame || null);
  if (!lastFrame) throw new Error(`the scene never said it was done: ${lines.join(' | ')}`);
  const shown = PNG.sync.read(Buffer.from(lastFrame.split(',')[1], 'base64'));
  const reference = PNG.sync.read(readFileSync(join(referenceFolder, 'main-menu.png')));
  if (shown.width !== reference.width || shown.height !== reference.height)
    throw new Error(`the canvas is ${shown.width}x${shown.height}, the picture ${reference.width}x${reference.height}`);
  const differing = differingPixels(shown, reference);
  if (differing > allowedDifferingPixels) {
    const kept = join(mkdtempSync(join(tmpdir(), 'korvane-browser-menu-')), 'main-menu.png');
    writeFileSync(kept, PNG.sync.write(shown));
    throw new Error(`the page's menu, kept as ${kept}: ` +`${differing} pixels differ from main-menu.png by more than ${channelTolerance} (at most ${allowedDifferingPixels} may)`);
  }
  await page.close();
});

test('every stored replay ends in the page as on the desktop', 240000, async ({ browser, base }) => {
  for (const name of readdirSync(replayFolder).filter((file) => file.endsWith('.replay')).sort()) {
    const native = execFileSync(nativeGame, ['--replay', join(replayFolder, name), '--headless'],
      { encoding: 'utf8', timeout: 60000, env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } }).trim();
    const { page, lines } = await openGame(browser, base, `?--replay=replays/${name}&--headless`);
    const status = await waitForExit(page, 60000);
    const outcome = lines.find((line) => /^(result|score) /.test(line));
    if (status !== 0 || outcome !== native)
      throw new Error(`${name}: the page said "${outcome}" (status ${status}), the desktop "${native}"`);
    await page.close();
  }
});

test('a game played by keys ends in a high score that a reload keeps', 420000, async ({ browser, base }) => {
  const { page } = await openGame(browser, base, '');
  // The menu at rest underlines the chosen entry in red.
  const atRest = async () => {
    const shot = await canvasPicture(page);
    for (let x = 560; x < 860; ++x) {
      const p = pixel(shot, x, 399);
      if (p.r > 120 && p.g < 80) return true;
    }
    return false;
  };
  await waitFor('the menu to come to rest', 60000, atRest);
  await page.keyboard.press('Enter');
  // The shield gauge fills its band in the bottom-left corner.
  await waitFor('the game to start', 30000, async () => {
    const p = pixel(await canvasPicture(page), 110, 720);
    return p.g > 150 && p.r < 100;
  });
  // Thrusting all the time and turning now one way, now the other, the ship
  // sweeps the field and meets the rocks, three times over. It fires until it
  // has scored (enough for the table), and then no more: rocks left whole are
  // big enough to meet often, where a field shot to pieces lets the ship live
  // for minutes. Its name is typed all along until the end of the game takes
  // it (letters mean nothing in play).
  //
  // Enter is pressed only once the ship has scored: a game that ends on
  // nothing shows "Game Over", where Enter would return to the menu, and the
  // menu, with Up held, turns its ring and might choose Quit. Such a game is
  // restarted with R instead, once the shield gauge has stayed empty (R is a
  // letter of the name if the game asks for one after all). The score counts
  // once its second digit has shown twice running: a white fragment flying
  // past the score is gone by the next look.
  const savedTable = () => page.evaluate((file) => {
    try {
      return Array.from(FS.readFile(file));
    } catch {
      return null;
    }
  }, highScoreFile);
  // The white of the score's second digit, right of "Score: 0" (a star
  // there is counted at the start too).
  const secondDigit = (shot) => {
    let white = 0;
    for (let y = 60; y < 84; ++y)
      for (let x = 86; x < 104; ++x) {
        const p = pixel(shot, x, y);
        if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
      }
    return white;
  };
  // The bottom of the shield gauge is green while the ship has any shield.
  const shieldShown = (shot) => {
    for (let y = 740; y < 767; ++y) {
      const p = pixel(shot, 110, y);
      if (p.g > 150 && p.r < 100) return true;
    }
    return false;
  };
  const noScore = secondDigit(await canvasPicture(page));
  const letters = ['KeyA', 'KeyC', 'KeyE'];
  await page.keyboard.down('ArrowUp');
  let round = 0;
  let digitShown = 0;
  let emptyGauges = 0;
  const scored = () => digitShown >= 2;
  await waitFor('a high score to be saved', 300000, async () => {
    for (const key of scored() ? letters : ['Space', ...letters]) await page.keyboard.press(key, { delay: 30 });
    if (++round % 4 === 0) {
      // Right after the letters, so that a name asked for meanwhile has them.
      if (scored()) {
        await page.keyboard.press('Enter', { delay: 30 });
      } else if (emptyGauges >= 2) {
        await page.keyboard.press('KeyR', { delay: 30 });
        emptyGauges = 0;
      }
      await page.keyboard.press(round % 8 === 0 ? 'ArrowLeft' : 'ArrowRight', { delay: 200 });
      const shot = await canvasPicture(page);
      if (!scored()) digitShown = secondDigit(shot) > noScore + 10 ? digitShown + 1 : 0;
      emptyGauges = shieldShown(shot) ? 0 : emptyGauges + 1;
    }
    const ended = await exitStatus(page);
    if (ended !== null) throw new Error(`the game's program ended (status ${ended}) before a high score was saved`);
    return savedTable();
  });
  await page.keyboard.up('ArrowUp');
  const saved = await savedTable();
  // The table's first record: the score (32 bits, little-endian) and, from
  // byte 12, the name; the name holds what was typed once the game asked.
  const score = Buffer.from(saved).readInt32LE(0);
  const name = Buffer.from(saved.slice(12, 24)).toString('latin1').replace(/\0.*$/s, '');
  if (score <= 0 || !/^[ acer]*$/.test(name))
    throw new Error(`the table's first entry is ${score} points for "${name}": not the game just played`);
  // A reload reads the table back from IndexedDB before the game starts.
  await page.reload({ waitUntil: 'load' });
  const kept = await waitFor('the game to start again', 60000, async () => {
    const ran = await page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun);
    return ran && savedTable();
  });
  if (Buffer.compare(Buffer.from(kept), Buffer.from(saved)) !== 0)
    throw new Error('the table read back after the reload differs from the one saved');
  await page.close();
});

// What the pages of a failed test last showed, kept for whoever looks into it.
async function keepPictures(name) {
  const folder = mkdtempSync(join(tmpdir(), 'korvane-browser-failed-'));
  for (const [index, page] of openPages.entries()) {
    if (page.isClosed()) continue;
    await page.screenshot({ path: join(folder, `page-${index}.png`) }).catch(() => {});
  }
  console.log(`  pictures of "${name}" kept in ${folder}`);
}

// ---- the run
const server = await serve(pageFolder, { '/replays/': replayFolder });
const base = `http://127.0.0.1:${server.address().port}`;
const profile = mkdtempSync(join(tmpdir(), 'korvane-chromium-'));
let failures = 0;
const browser = await launch(profile);
try {
  // KORVANE_BROWSER_TEST=WORDS runs only the tests whose names hold them.
  const only = process.env.KORVANE_BROWSER_TEST;
  const chosen = tests.filter((t) => !only || t.name.includes(only));
  for (const { name, deadlineMs, body } of chosen) {
    const started = Date.now();
    let timer;
    try {
      await Promise.race([
        body({ browser, base }),
        new Promise((_, fail) => { timer = setTimeout(() => fail(new Error(`no end within ${deadlineMs / 1000} s`)), deadlineMs); }),
      ]);
      console.log(`PASS ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failures;
      console.log(`FAIL ${name}: ${error.message}`);
      await keepPictures(name);
    } finally {
      openPages.length = 0;
      clearTimeout(timer);
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
const ran = tests.filter((t) => !process.env.KORVANE_BROWSER_TEST || t.name.includes(process.env.KORVANE_BROWSER_TEST)).length;
console.log(failures ? `${failures} of ${ran} browser tests failed` : `all ${ran} browser tests passed`);
process.exit(failures ? 1 : 0);
