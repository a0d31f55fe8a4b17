// The page in headless Chromium, driven over the DevTools protocol by puppeteer-core and played
// by automation scripts through `korvex.run` (scripts/web-page-test.sh starts it): a first
// launch whose tutorial is skipped and a solo match played to its end (tests/e2e/solo_fuel.kvx,
// its own expectations), the profile after a reload, and, with a room server and a desktop
// game, an online match where each sees the other's car. Screenshots of each go to the
// artifacts directory.
//
// node tests/web/page.mjs --url URL --modules DIR --artifacts DIR --source DIR --scratch DIR
//                         [--server HOST:PORT --korvex BINARY]

import {spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const require = createRequire(path.join(options.modules, 'index.js'));
const puppeteer = require('puppeteer-core');

// The one bound on a wait (as tests/support/HangGuard.h): it only stops a hang.
const patience = Math.max(1, Number(process.env.KORVEX_TEST_PATIENCE) || 1);
const hangGuardMs = 2 * 60 * 1000 * patience;

function readScript(name) {
  return fs.readFileSync(path.join(options.source, name), 'utf8');
}

// The options of a script's first line ("#! --seed 3 --dt 0.02").
function headerOptions(text) {
  const first = text.split('\n', 1)[0];
  const words = first.startsWith('#! ') ? first.slice(3).trim().split(/\s+/) : [];
  const found = {};
  for (let i = 0; i + 1 < words.length; i += 2) found[words[i].replace(/^--/, '')] = words[i + 1];
  return found;
}

async function launch(name) {
  // A new, empty profile for each browser, removed with it.
  const profile = fs.mkdtempSync(path.join(options.scratch, `chromium-${name}-`));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                // WebGL on the software renderer, which headless Chromium only gives when asked.
                '--enable-unsafe-swiftshader', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                          args, protocolTimeout: hangGuardMs});
  return {browser, profile};
}

async function close({browser, profile}) {
  await browser.close().catch(() => {});
  fs.rmSync(profile, {recursive: true, force: true});
}

// A tab at 1280 x 720 on the page, its console kept.
async function open(browser, query) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 720});
  page.setDefaultTimeout(hangGuardMs);
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  await page.goto(options.url + (query || ''));
  await ready(page);
  return page;
}

async function ready(page) {
  await page.waitForFunction('window.korvex && window.korvex.firstFrameMs !== null');
}

// Runs a script in the page at a fixed frame time; its printed lines.
async function run(page, text, dt = 1 / 60) {
  try {
    return await page.evaluate((t, d) => window.korvex.run(t, {dt: d}), text, dt);
  } catch (e) {
    throw new Error(`the script failed: ${e.message}`);
  }
}

async function shot(page, name) {
  await page.screenshot({path: path.join(options.artifacts, `${name}.png`)});
}

function stateOf(lines) {
  const line = lines.filter((l) => l.startsWith('{')).pop();
  if (!line) throw new Error(`no state line in ${JSON.stringify(lines)}`);
  return JSON.parse(line);
}

// A first launch played through tests/e2e/solo_fuel.kvx (the tutorial skipped, a solo match
// to its end, the home screen back), then the profile after a reload.
async function soloAndReload() {
  const b = await launch('solo');
  try {
    const script = readScript('tests/e2e/solo_fuel.kvx');
    const header = headerOptions(script);
    const page = await open(b.browser, `?seed=${header.seed || 1}`);
    await shot(page, 'tutorial');
    // The match is on screen while the script waits out its 15 s; the first state line comes
    // half a second before the car runs dry.
    const playing = run(page, script, Number(header.dt) || 1 / 60);
    await page.waitForFunction(
        () => window.korvex.lines.some((l) => l.includes('"gameView":true')));
    await shot(page, 'solo-match');
    const lines = await playing;
    if (stateOf(lines).screens.homeView !== true) throw new Error('not back on the home screen');
    await run(page, 'seconds 2.5\n');
    await shot(page, 'solo-home');

    // Both saved just before the reload: the sound setting, and the name that going online
    // keeps whatever becomes of the connection.
    await run(page, ['click btn_Music', 'expect img_redSlash active=1',
                     'type nameInputField "Web Player"', 'click btn_PlayOnline', ''].join('\n'));
    await page.reload();
    await ready(page);
    await run(page, [
      'expect-log loading game Data..',
      'expect homeView active=1',
      'expect img_redSlash active=1',
      'expect nameInputField "Web Player"',
      'seconds 2.5', ''].join('\n'));
    await shot(page, 'reloaded');

    // A second tab on the same profile plays but keeps its hands off the files.
    const second = await open(b.browser, '');
    await run(second, ['expect txt_ProfileNotice "Korvex is already running with this profile: ' +
                       'nothing will be saved here."', 'seconds 2.5', ''].join('\n'));
    await shot(second, 'second-tab');
    await second.close();
  } finally {
    await close(b);
  }
}

// A desktop game (headless, at the wall clock's pace) as a child process; its printed lines.
function startDesktop(script) {
  const data = fs.mkdtempSync(path.join(options.scratch, 'desktop-'));
  const file = path.join(data, 'desktop.kvx');
  fs.writeFileSync(file, script);
  const child = spawn(options.korvex, ['--headless', '--realtime', '--seed', '9', '--server',
                                       options.server, '--data-dir', path.join(data, 'profile'),
                                       '--script', file], {stdio: ['ignore', 'pipe', 'pipe']});
  const game = {child, lines: [], errors: '', ended: null};
  let partial = '';
  child.stdout.on('data', (chunk) => {
    partial += chunk;
    const parts = partial.split('\n');
    partial = parts.pop();
    game.lines.push(...parts);
  });
  child.stderr.on('data', (chunk) => { game.errors += chunk; });
  game.ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return game;
}

// Polls until `test` (which may be async) holds; the hang guard stops a wait that never ends.
async function until(what, test) {
  const deadline = Date.now() + hangGuardMs;
  while (!(await test())) {
    if (Date.now() > deadline) throw new Error(`no ${what} in time`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Circles on the spot in a room and reports, once a second of game time, what it sees.
function onlineScript(name, seconds) {
  const lines = ['click button_endTutorial', `type nameInputField ${name}`, 'click btn_PlayOnline',
                 'hold 0.8'];
  for (let i = 0; i < seconds; i++)
    lines.push('seconds 1', 'state', 'where playerController_1000', 'where playerController_1016');
  return lines.join('\n') + '\n';
}

// Both games in one room, each with the other's car in its scene: the page's first (it opens
// the room: its car is 1000), then the desktop's (1016).
function seesBoth(lines) {
  const last = (prefix) => lines.filter((l) => l.startsWith(prefix)).pop() || '';
  const state = lines.filter((l) => l.startsWith('{')).pop();
  const online = state ? JSON.parse(state).online : null;
  return online !== null && online.players === 2 &&
         !last('playerController_1000').endsWith(' none') && last('playerController_1000') &&
         !last('playerController_1016').endsWith(' none') && last('playerController_1016');
}

async function onlineWithDesktop() {
  const b = await launch('online');
  let desktop = null;
  try {
    const page = await open(b.browser, '?seed=5');
    // Long enough for the desktop game to start and join; the page is closed once both saw.
    run(page, onlineScript('Browser', 40)).catch(() => {});
    const pageLines = () => page.evaluate(() => window.korvex.lines.slice());
    await until('room for the page', async () => (await pageLines()).some(
        (l) => l.startsWith('{') && JSON.parse(l).online !== null));
    desktop = startDesktop(onlineScript('Desktop', 30));
    await until('cars of both games in the page', async () => seesBoth(await pageLines()));
    await shot(page, 'online-page');
    await until('cars of both games in the desktop game', () => {
      if (desktop.child.exitCode !== null)
        throw new Error(`the desktop game ended (${desktop.child.exitCode}): ${desktop.errors}`);
      return seesBoth(desktop.lines);
    });
  } finally {
    if (desktop) desktop.child.kill();
    await close(b);
  }
}

const cases = [['solo match and reload', soloAndReload], ['online with a desktop game', onlineWithDesktop]];

let failed = 0;
for (const [name, test] of cases) {
  try {
    await test();
    console.log(`ok   ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}
process.exit(failed === 0 ? 0 : 1);
