// SPDX-License-Identifier: MIT
// A gamepad in the page, in headless Chromium: navigator.getGamepads is replaced before the page
// loads by one standard-layout pad whose buttons the test presses. With the pad alone (the
// page's mouse driver is there, as always): a new player from the menu (A, and A again for the
// name), the table (A), a roulette turn (the D-pad steps the pointer to the rack's 5 chip, A
// takes it, the D-pad carries it to the split 17/20, A puts it down, X repeats it, B takes the
// stack back, X puts 5 again, Y spins), the leave box (Back, then B for No, Back and A for Yes)
// and the menu's quit question (Back, then A). The event log must hold the one turn of 5 on
// the split, paid 17 to 1 or lost, and the program must have ended.
//   node gamepad_test.js WEB_BIN_DIR NPM_PREFIX
'use strict';
const path = require('path');

const [webDir, npmPrefix] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const puppeteer = require(path.join(npmPrefix, 'node_modules', 'puppeteer-core'));
const { check, sleep, openBrowser, newPage, firstFrame, atRest, finish, failed } = require('./harness');

// The standard layout's buttons.
const A = 0, B = 1, X = 2, Y = 3, BACK = 8, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

// Runs in the page before its own script: one pad, connected, with nothing pressed.
function stubPad() {
  const pad = {
    index: 0, id: 'Baize test pad', connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  window.baizeTestPad = pad;
  Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null] });
}

async function main() {
  const { base: url, browser, close } = await openBrowser(puppeteer, webDir, 'gamepad', { width: 1000, height: 800 });
  try {
    const page = await newPage(browser);
    await page.evaluateOnNewDocument(stubPad);
    await page.goto(url);
    await firstFrame(page);
    const rest = () => atRest(page, 400);
    await rest();
    const frames = (n) => page.evaluate((n) => new Promise((done) => {
      const step = (k) => (k === 0 ? done() : requestAnimationFrame(() => step(k - 1)));
      step(n);
    }), n);
    const set = (i, down) => page.evaluate((i, down) => {
      const b = window.baizeTestPad.buttons[i];
      b.pressed = down;
      b.value = down ? 1 : 0;
      window.baizeTestPad.timestamp++;
    }, i, down);
    // Held for a few frames, let go for a few: the page sees both at its polls.
    const tap = async (i) => {
      await set(i, true);
      await frames(3);
      await set(i, false);
      await frames(3);
    };
    // Pointer moves in groups of six, with a rest after each, as a player presses.
    const move = async (i, n) => {
      for (let k = 0; k < n; k++) {
        await tap(i);
        if (k % 6 === 5) await rest();
      }
      await rest();
    };
    const press = async (i) => {
      await tap(i);
      await rest();
    };
    const events = () => page.evaluate(() => {
      try {
        return new TextDecoder().decode(window.Module.FS.readFile('/events.jsonl'));
      } catch (e) {
        return '';
      }
    });

    await press(A);  // New player (the focus starts there without one)
    await press(A);  // the name as it stands (none): the focus goes to the table
    await press(A);  // Go to the table
    const start = await events();
    const padHelp = await page.evaluate(() => document.getElementById('status').textContent);
    check(/^Pad: D-pad moves, A takes and puts down/.test(padHelp),
      'the page\'s help line names the pad\'s buttons once the pad is played: ' + JSON.stringify(padHelp));
    check(/"event":"start","game":"roulette"/.test(start), 'A in the menu opened the roulette table');
    // The pointer starts at (160, 100); the D-pad steps it from spot to spot: four up is the
    // rack's 1 chip, right the 5 chip; four down and two left from there the split 17/20.
    await move(UP, 4);
    await move(RIGHT, 1);
    await press(A);
    await move(DOWN, 4);
    await move(LEFT, 2);
    await press(A);
    await press(X);
    await press(B);
    await press(X);
    await press(Y);
    const began = Date.now();
    let log = '';
    while (Date.now() - began < 30000) {
      log = await events();
      if (/"event":"turn"[^\n]*\n.*"event":"bankroll_change"/.test(log)) break;
      await sleep(100);
    }
    await rest();
    const frame = () => page.evaluate(() => window.baizeFrame().data.join(','));
    const table = await frame();
    await press(BACK);
    const box = await frame();
    await press(B);  // No
    check(box !== table && (await frame()) !== box && !/"event":"exit"/.test(await events()),
      'Back opened the leave box and B answered No: the table stays');
    await press(BACK);
    await press(A);  // Yes
    const left = await events();
    check(/"event":"exit"/.test(left) && await page.evaluate(() => window.baizeStats.ended === null),
      'Back and A left the table for the menu');
    await press(BACK);  // Quit Baize?
    await tap(A);  // Yes: the program ends, and its picture with it
    await page.waitForFunction(() => window.baizeStats.ended !== null, { timeout: 20000, polling: 100 })
      .catch(() => {});
    const ended = await page.evaluate(() => window.baizeStats.ended);
    check(ended === 0, 'Back and A in the menu ended the program (status ' + ended + ')');

    log = await events();
    const lines = log.split('\n').filter((l) => l).map((l) => JSON.parse(l));
    const turn = lines.find((e) => e.event === 'turn');
    const changes = lines.filter((e) => e.event === 'bankroll_change');
    const exit = lines.find((e) => e.event === 'exit');
    if (!turn) {
      check(false, 'the pad placed a bet and spun (no turn in the log: ' + JSON.stringify(lines) + ')');
    } else {
      // Result codes: 1 double zero, 2 zero, else the number + 2.
      const number = turn.result - 2;
      const want = number === 17 || number === 20 ? 5 * 17 : -5;
      check(turn.table_total === 5 && changes.length === 1 && changes[0].amount === want,
        'the pad put 5 on the split 17/20 (taken back once), spun, and it was settled (result ' +
        turn.result + ', total ' + turn.table_total + ', changes ' +
        JSON.stringify(changes.map((c) => c.amount)) + ')');
      check(exit && exit.bankroll === 1000 + want, 'the table left with the bankroll settled (' +
        JSON.stringify(exit) + ')');
    }
  } finally {
    await close();
  }
  finish('gamepad', 'gamepad: every check passed');
}

main().catch(failed);
