// SPDX-License-Identifier: MIT
// Nothing settled is lost in the page: the player leaves the page at the table the ways people
// leave web pages (a reload, closing the tab and opening the page again, navigating away and
// back, the page's renderer crashing), each at several moments of a turn (idle with a chip
// down, mid-spin, while the winning number is marked, just after the settlement). Each case
// first plays one whole turn, so that there is something settled to lose. The bankroll the page
// finds afterwards must be the bankroll after the last settled turn in the page's event log
// (the last "bankroll_change", or the start's bankroll when none), read just before the page
// goes. The same reload case runs in Firefox when it is installed (puppeteer's WebDriver BiDi).
//   node durability_test.js WEB_BIN_DIR NPM_PREFIX [chromium|firefox|all]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const [webDir, npmPrefix] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const which = process.argv[4] || 'all';
const puppeteer = require(path.join(npmPrefix, 'node_modules', 'puppeteer-core'));
const { check, sleep, serve, onPath, atRest: pageAtRest, screenPoint, finish, failed } = require('./harness');
const losses = [];

// The bankroll after the last settled turn in an event log's text.
function settledBankroll(text) {
  let bankroll = null;
  for (const line of String(text).split('\n')) {
    if (!line) continue;
    const e = JSON.parse(line);
    if (e.event === 'start' || e.event === 'bankroll_change') bankroll = e.bankroll;
  }
  return bankroll;
}

async function run(browserName, executablePath, base, cases) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'baize-durable-'));
  const args = [];
  if (browserName === 'chrome') {
    args.push('--headless=new', '--disable-gpu', '--mute-audio', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync');
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({ browser: browserName, executablePath, headless: true,
    args, userDataDir: profile, defaultViewport: { width: 1000, height: 800 } });
  let page = null;
  // A page that opens while the closed one still holds the drive is refused: it is tried again.
  const started = async () => {
    for (let n = 0; n < 20; n++) {
      const state = await page.waitForFunction(() => (window.baizeFrame && window.baizeFrame() !== null) ||
        /already open/.test(document.getElementById('notice').textContent), { timeout: 30000, polling: 50 })
        .then(() => page.evaluate(() => window.baizeFrame() !== null));
      if (state) return;
      await sleep(250);
      await page.reload();
    }
    throw new Error('the page never had the drive');
  };
  const open = async () => {
    page = await browser.newPage();
    page.on('pageerror', (e) => console.log('page error: ' + e.message));
    await page.goto(base);
    await started();
  };
  const atRest = (quietMs = 400, limitMs = 60000) => pageAtRest(page, quietMs, limitMs);
  const at = (x, y) => screenPoint(page, x, y);
  const moveTo = async (x, y, steps = 1) => {
    const [px, py] = await at(x, y);
    await page.mouse.move(px, py, { steps });
  };
  const key = async (name, ctrl = false) => {
    if (ctrl) await page.keyboard.down('Control');
    await page.keyboard.press(name);
    if (ctrl) await page.keyboard.up('Control');
  };
  const events = () => page.evaluate(() => new TextDecoder().decode(window.Module.FS.readFile('/events.jsonl')));
  const turnsIn = (text) => String(text).split('\n').filter((l) => l.includes('"event":"turn"')).length;
  // Settled: a bankroll change after the last turn (one chip lies on the layout: one change).
  const settledTurns = (text) => {
    let n = 0, open = false;
    for (const l of String(text).split('\n')) {
      if (l.includes('"event":"turn"')) open = true;
      if (open && l.includes('"event":"bankroll_change"')) { n++; open = false; }
    }
    return n;
  };
  const frameHash = () => page.evaluate(() => {
    const f = window.baizeFrame();
    let h = 0;
    for (let i = 0; i < f.data.length; i += 3) h = (h * 31 + f.data[i]) | 0;
    return h;
  });
  // Off the canvas first: where the table put its pointer, the page's pointer moves it on by
  // its own motion until it leaves the canvas (docs/web.md, "Mouse"). A drag that put nothing
  // down (the picture is as before) is made again: the cases are about what is kept, not drags.
  const dragChip = async () => {
    for (let tries = 0; tries < 4; tries++) {
      await moveTo(100, 150, 2);
      await page.mouse.move(2, 795, { steps: 2 });
      // A click on the border first: the table's next move after a turn tidies its picture.
      await moveTo(5, 195, 2);
      await page.mouse.down();
      await sleep(40);
      await page.mouse.up();
      await atRest(300);
      const before = await frameHash();
      await page.mouse.move(2, 795, { steps: 2 });
      await moveTo(193, 21, 3);
      await sleep(30);
      await page.mouse.down();
      await sleep(40);
      await moveTo(170, 60, 5);
      await moveTo(146, 100, 5);
      await sleep(40);
      await page.mouse.up();
      await atRest(300);
      if ((await frameHash()) !== before) return;
    }
    throw new Error('no drag put a chip down');
  };
  const waitEvents = async (test, what, ms = 30000) => {
    const start = Date.now();
    for (;;) {
      const t = await events();
      if (test(t)) return t;
      if (Date.now() - start > ms) throw new Error('timed out waiting for ' + what);
      await sleep(10);
    }
  };
  const bankrollFound = () => page.evaluate(() => {
    const b = window.Module.FS.readFile('/c/SCORES');
    return new DataView(b.buffer, b.byteOffset, b.byteLength).getInt32(182, true);
  });

  try {
    await open();
    await atRest();
    await key('n');
    await atRest();
    for (const c of 'keeper') await key(c);
    await key('Enter');
    await atRest();
    for (const [how, moment] of cases) {
      const what = browserName + ', ' + how + ' ' + moment;
      try {
        await key('t');
        await atRest();
        await dragChip();
        await atRest();
        await key('s', true);
        let log;
        if (moment === 'idle with a chip down') {
          await waitEvents((t) => settledTurns(t) >= 1, 'the turn settled');
          await atRest(300);
          await dragChip();
          await atRest(300);
          log = await events();
        } else if (moment === 'mid-spin') {
          await waitEvents((t) => settledTurns(t) >= 1, 'the first turn settled');
          await atRest(300);
          await dragChip();
          await atRest(300);
          await key('s', true);
          await sleep(700);
          log = await events();
          if (turnsIn(log) !== 1) throw new Error('the second spin was not under way');
        } else if (moment === 'during the winning-number marker') {
          await waitEvents((t) => settledTurns(t) >= 1, 'the turn settled');
          await sleep(250);
          log = await events();
        } else {  // just after the settlement
          // The turn is settled when the table is done with it, after its last bankroll change
          // (the pay or the collection is still drawn then): the page's save of it follows at
          // once, or, where the page makes none, the turn is long over after 3 s.
          log = await waitEvents((t) => settledTurns(t) >= 1, 'the turn settled');
          log = await waitEvents((t) => /"event":"save"/.test(t.slice(t.lastIndexOf('"event":"bankroll_change"'))),
            'a save after it', 3000).catch(() => events());
        }
        const want = settledBankroll(log);
        const way = how.replace(' (IndexedDB slow)', '');
        if (way === 'reload') {
          await page.reload();
        } else if (way === 'close and reopen') {
          await page.close({ runBeforeUnload: false });
          await open();
        } else if (way === 'navigation away') {
          await page.goto('about:blank');
          await page.goto(base);
        } else {  // renderer crash
          const old = page;
          await old.goto('chrome://crash').catch(() => {});
          await old.close().catch(() => {});
          await open();
        }
        await started();
        await atRest();
        const found = await bankrollFound();
        losses.push({ browser: browserName, how, moment, settled: want, found });
        check(found === want, what + ': the bankroll found is the last settled one (' + want +
          (found === want ? ')' : '; found ' + found + ')'));
      } catch (e) {
        check(false, what + ': ' + e.message);
        if (page) await page.screenshot({ path: path.join(os.tmpdir(), 'baize-durable-failed-' + browserName + '-' + how.replace(/ /g, '-') + '.png') }).catch(() => {});
        if (page) await page.close().catch(() => {});
        await open();
        await atRest();
      }
    }
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const server = await serve(webDir);
  const base = 'http://127.0.0.1:' + server.port + '/index.html?events=1';
  const moments = ['idle with a chip down', 'mid-spin', 'during the winning-number marker',
    'just after the settlement'];
  const runs = [];
  try {
    if (which !== 'firefox') {
      const chromium = process.env.BAIZE_CHROMIUM || onPath(['chromium', 'chromium-browser', 'google-chrome']);
      // One browser (with its own profile, so its own storage) for each way of leaving, all
      // at once: the turns take their own time.
      // A reload and a crash also with IndexedDB made slow (?idbDelay): what was settled just
      // before must then come from the synchronous mirror.
      runs.push(...['reload', 'close and reopen', 'navigation away', 'renderer crash'].map(
        (how) => run('chrome', chromium, base, moments.map((m) => [how, m]))));
      runs.push(...['reload', 'renderer crash'].map((how) => run('chrome', chromium,
        base + '&idbDelay=4000', moments.map((m) => [how + ' (IndexedDB slow)', m]))));
    }
    if (which !== 'chromium') {
      const firefox = process.env.BAIZE_FIREFOX || onPath(['firefox-esr', 'firefox']);
      if (firefox) {
        runs.push(run('firefox', firefox, base, moments.map((m) => ['reload', m])));
      } else {
        console.log('skip  Firefox is not installed (apt-get install firefox-esr)');
      }
    }
    await Promise.all(runs);
  } finally {
    server.proc.kill();
  }
  const lost = losses.filter((l) => l.found !== l.settled);
  console.log('losses ' + JSON.stringify({ cases: losses.length, wrong: lost.length,
    dollars: lost.reduce((s, l) => s + Math.abs(l.settled - l.found), 0), wrong_cases: lost }));
  finish('durability', 'durability: every check passed');
}

main().catch(failed);
