// The page run once with a command line, for scripts (scripts/bench.sh):
// prints the game's console lines and exits with the status the game ended
// with, or 1 when it does not end within DEADLINE seconds (default 300).
//
//   node tests/web/run-page.mjs PAGE_FOLDER '?--benchmark-scene=busy&--benchmark-frames=2000'
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launch, openGame, serve, waitForExit } from './page.mjs';

const [folder, query = ''] = process.argv.slice(2);
if (!folder) {
  console.error("usage: node tests/web/run-page.mjs PAGE_FOLDER '?ARGUMENTS'");
  process.exit(2);
}
const deadlineMs = Number(process.env.DEADLINE || 300) * 1000;
const server = await serve(resolve(folder));
const profile = mkdtempSync(join(tmpdir(), 'korvane-chromium-'));
const browser = await launch(profile);
let status = 1;
try {
  const { page, lines } = await openGame(browser, `http://127.0.0.1:${server.address().port}`, query);
  try {
    status = await waitForExit(page, deadlineMs);
  } finally {
    for (const line of lines) console.log(line);
  }
} catch (error) {
  console.error(`run-page: ${error.message}`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
