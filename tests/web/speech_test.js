// SPDX-License-Identifier: MIT
// The spoken table on the page, in headless Chromium: the canvas is announced as the table, and
// what the table says reaches the live regions beside it: the table's opening and a spin's
// result with the settlement of a 25 chip on 17 in the polite log, the step of an arrow key
// there too, and the leave box's text and buttons in the assertive alert. The expected
// sentences are written here from the event log's numbers (the result code, the bankroll).
//   node speech_test.js WEB_BIN_DIR NPM_PREFIX
'use strict';
const path = require('path');

const [webDir, npmPrefix] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const puppeteer = require(path.join(npmPrefix, 'node_modules', 'puppeteer-core'));
const { check, sleep, openBrowser, newPage, firstFrame, eventLog, atRest, screenPoint, finish,
  failed } = require('./harness');

// The black numbers of the wheel; every other number from 1 to 36 is red.
const kBlack = [2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35];
// "1,035".
const grouped = (n) => (n < 0 ? '-' : '') + String(Math.abs(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
// The result code of the turn event in words: 1 "00", 2 "0", n + 2 the number n and its colour.
function resultSentence(code) {
  if (code === 1) return '00.';
  if (code === 2) return '0.';
  const n = code - 2;
  return n + (kBlack.includes(n) ? ' black.' : ' red.');
}

async function main() {
  const { base, browser, close } = await openBrowser(puppeteer, webDir, 'speech', { width: 1000, height: 800 });
  try {
    const page = await newPage(browser);
    await page.goto(base);
    const rest = (quietMs = 500) => atRest(page, quietMs);
    const key = async (name, ctrl = false) => {
      if (ctrl) await page.keyboard.down('Control');
      await page.keyboard.press(name);
      if (ctrl) await page.keyboard.up('Control');
    };
    const said = () => page.evaluate(() =>
      Array.from(document.querySelectorAll('#said p')).map((p) => p.textContent));
    const saidNow = () => page.evaluate(() => document.getElementById('said-now').textContent);
    const events = async () => (await eventLog(page))
      .split('\n').filter((l) => l).map((l) => JSON.parse(l));

    const a11y = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const log = document.getElementById('said');
      const alert = document.getElementById('said-now');
      return { role: c.getAttribute('role'), label: c.getAttribute('aria-label') || '',
        log: log && log.getAttribute('aria-live'), alert: alert && alert.getAttribute('aria-live') };
    });
    check((a11y.role === 'application' || a11y.role === 'img') && /table/.test(a11y.label),
      'the canvas is announced as the table: ' + JSON.stringify(a11y));
    check(a11y.log === 'polite' && a11y.alert === 'assertive',
      'a polite live region and an assertive one stand beside the canvas: ' + JSON.stringify(a11y));

    // A new player, at the roulette table.
    await firstFrame(page);
    await rest();
    await key('n');
    await rest();
    for (const c of 'speaker') await key(c);
    await key('Enter');
    await rest();
    await key('t');
    await rest();
    const start = (await events()).find((e) => e.event === 'start');
    const opening = start && 'Roulette, level ' + start.table_level + '. Bankroll ' + grouped(start.bankroll) + '.';
    check(start && (await said()).includes(opening),
      'the table\'s opening is said: ' + JSON.stringify(opening) + ' in ' + JSON.stringify(await said()));

    // A 25 chip dragged from the rack onto 17, then the spin.
    const [fx, fy] = await screenPoint(page, 193, 21);
    const [mx, my] = await screenPoint(page, 170, 60);
    const [tx, ty] = await screenPoint(page, 146, 100);
    await page.mouse.move(fx, fy);
    await sleep(100);
    await page.mouse.down();
    await sleep(100);
    await page.mouse.move(mx, my, { steps: 8 });
    await page.mouse.move(tx, ty, { steps: 8 });
    await sleep(100);
    await page.mouse.up();
    await rest();
    await key('s', true);
    const begun = Date.now();
    let turn = null, change = null;
    while (Date.now() - begun < 40000) {
      const ev = await events();
      turn = ev.find((e) => e.event === 'turn');
      change = ev.find((e) => e.event === 'bankroll_change');
      if (turn && change) break;
      await sleep(200);
    }
    if (!turn || !change) {
      check(false, 'the spin was made and settled (events: turn ' + !!turn + ', change ' + !!change + ')');
    } else {
      await sleep(300);
      const result = resultSentence(turn.result);
      const settled = (change.amount > 0 ? 'Won ' + grouped(change.amount) : 'Lost ' +
        grouped(-change.amount)) + ' on 17. Bankroll ' + grouped(change.bankroll) + '.';
      const lines = await said();
      const at = lines.indexOf(result);
      check(at >= 0 && lines[at + 1] === settled,
        'the live region says the result, then the settlement: ' + JSON.stringify([result, settled]) +
        ' in ' + JSON.stringify(lines));
    }

    // An arrow key steps the pointer and says where it now stands.
    const before = (await said()).length;
    await rest();
    await key('ArrowUp');
    await rest();
    const stepped = (await said()).slice(before);
    check(stepped.length === 1 && stepped[0].length > 0,
      'an arrow key\'s step is said: ' + JSON.stringify(stepped));

    // The leave box, at once.
    await rest();
    await key('q', true);
    await rest();
    const box = await saidNow();
    check(box === 'Leave roulette? Are You Sure? Buttons Yes, No.',
      'the leave box is said in the assertive region: ' + JSON.stringify(box));
    await page.close();
  } finally {
    await close();
  }
  finish('speech', 'speech: every check passed');
}

main().catch(failed);
