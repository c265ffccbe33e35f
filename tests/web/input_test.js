// SPDX-License-Identifier: MIT
// Pointer input as browsers send it, in headless Chromium: real CDP mouse events with both
// buttons, pressed and let go in every order and together (a second button pressed while one is
// held comes as a pointermove with a changed `buttons`), must open the leave box and leave no
// button down; the keyboard alone, the mouse driver there, must step to the split 17/20, carry
// two 5 chips there (Enter) and spin; and in an emulated phone a finger drag (CDP touch events) must carry a 25 chip
// from the rack onto 17, where the spin pays or takes it (35 to 1).
//   node input_test.js WEB_BIN_DIR NPM_PREFIX
'use strict';
const path = require('path');

const [webDir, npmPrefix] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const puppeteer = require(path.join(npmPrefix, 'node_modules', 'puppeteer-core'));
const { check, sleep, openBrowser, newPage, firstFrame, eventLog, spunTurn, atRest, screenPoint,
  finish, failed } = require('./harness');

// The helpers of one page.
function driver(page) {
  const d = {};
  d.frameHash = () => page.evaluate(() => {
    const f = window.baizeFrame();
    if (!f) return null;
    let h = 0;
    for (let i = 0; i < f.data.length; i += 3) h = (h * 31 + f.data[i]) | 0;
    return h;
  });
  d.atRest = (quietMs = 500, limitMs = 60000) => atRest(page, quietMs, limitMs);
  // The page position of the centre of screen pixel (x, y).
  d.at = (x, y) => screenPoint(page, x, y);
  d.key = async (name, ctrl = false) => {
    if (ctrl) await page.keyboard.down('Control');
    await page.keyboard.press(name);
    if (ctrl) await page.keyboard.up('Control');
  };
  d.buttonsDown = () => page.evaluate(() => window.Module._baize_web_buttons());
  d.events = () => eventLog(page);
  d.newPlayerAtTable = async (name) => {
    await firstFrame(page);
    await d.atRest();
    await d.key('n');
    await d.atRest();
    for (const c of name) await d.key(c);
    await d.key('Enter');
    await d.atRest();
    await d.key('t');
    await d.atRest();
  };
  return d;
}

async function main() {
  const { base, browser, close } = await openBrowser(puppeteer, webDir, 'input', { width: 1000, height: 800 });
  try {
    // --- Both mouse buttons -------------------------------------------------------------------
    let page = await newPage(browser);
    let d = driver(page);
    await page.goto(base);
    await d.newPlayerAtTable('mouser');
    const table = await d.frameHash();
    const helpMouse = await page.evaluate(() => document.getElementById('status').textContent);
    check(/mouse buttons/.test(helpMouse) && helpMouse.length <= 80,
      'the help line for a mouse is one short line about the mouse: ' + JSON.stringify(helpMouse));
    // The leave box as Ctrl+Q opens it, answered No with a click.
    const [nx, ny] = await d.at(190, 120);
    const [px, py] = await d.at(60, 150);  // the felt beside the layout
    const cdp = await page.createCDPSession();
    const mouse = (type, button, buttons, x = px, y = py) => cdp.send('Input.dispatchMouseEvent',
      { type, button, buttons, x, y, clickCount: type === 'mouseMoved' ? 0 : 1 });
    const answerNo = async () => {
      await mouse('mouseMoved', 'none', 0, nx, ny);
      await mouse('mousePressed', 'left', 1, nx, ny);
      await sleep(50);
      await mouse('mouseReleased', 'left', 0, nx, ny);
      await d.atRest();
      await mouse('mouseMoved', 'none', 0);
    };
    await mouse('mouseMoved', 'none', 0);
    await d.key('q', true);
    await d.atRest();
    const box = await d.frameHash();
    await answerNo();
    check(box !== table && (await d.frameHash()) === table, 'Ctrl+Q opens the leave box and No closes it');

    const bit = { left: 1, right: 2 };
    const cases = [
      ['left, then right; left let go first', ['left', 'right'], ['left', 'right']],
      ['left, then right; right let go first', ['left', 'right'], ['right', 'left']],
      ['right, then left; left let go first', ['right', 'left'], ['left', 'right']],
      ['right, then left; right let go first', ['right', 'left'], ['right', 'left']],
      ['both together', [['left', 'right']], [['left', 'right']]],
    ];
    for (const [name, downs, ups] of cases) {
      let held = 0;
      for (const step of downs) {
        const names = [].concat(step);
        for (const b of names) held |= bit[b];
        await mouse('mousePressed', names[names.length - 1], held);
        await sleep(80);
      }
      await sleep(200);
      for (const step of ups) {
        const names = [].concat(step);
        for (const b of names) held &= ~bit[b];
        await mouse('mouseReleased', names[names.length - 1], held);
        await sleep(80);
      }
      await d.atRest();
      const opened = (await d.frameHash()) === box;
      const down = await d.buttonsDown();
      check(opened && down === 0, 'both buttons (' + name + '): the leave box opens (' + opened +
        ') and no button stays down (' + down + ')');
      if (opened) await answerNo();
      check((await d.frameHash()) === table, 'both buttons (' + name + '): No gives the table back as it was');
    }
    // A pointer the browser takes away (pointercancel, a lost capture) lets go of its buttons.
    for (const type of ['pointercancel', 'lostpointercapture']) {
      await mouse('mousePressed', 'left', 1);
      await sleep(100);
      const held = await d.buttonsDown();
      await page.evaluate((t) => document.getElementById('screen').dispatchEvent(
        new PointerEvent(t, { pointerId: 1, bubbles: true, buttons: 0 })), type);
      await sleep(100);
      await d.atRest();
      const after = await d.buttonsDown();
      await mouse('mouseReleased', 'left', 0);
      check(held === 1 && after === 0, type + ' lets go of the held button (' + held + ' then ' + after + ')');
    }
    await page.close();

    // --- The keyboard alone, with the page's mouse driver there ------------------------------------
    // The arrows step the pointer from spot to spot and Enter holds the select button: from the
    // table's start (160, 100) four up is the rack's 1 chip and right the 5 chip; four down and
    // two left from there the split 17/20. Enter takes the chip, Enter puts it down, B puts a
    // second 5 there, Ctrl+S spins.
    page = await newPage(browser);
    d = driver(page);
    await page.goto(base);
    await d.newPlayerAtTable('keyer');
    for (const k of ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowRight', 'Enter',
      'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowLeft', 'ArrowLeft', 'Enter', 'b']) {
      await d.key(k);
      await d.atRest(300);
    }
    await d.key('s', true);
    let keyLog = '';
    for (let i = 0; i < 60 && !/"event":"bankroll_change"/.test(keyLog); i++) {
      await sleep(500);
      keyLog = await d.events();
    }
    {
      const lines = keyLog.split('\n').filter((l) => l).map((l) => JSON.parse(l));
      const turn = lines.find((e) => e.event === 'turn');
      const changes = lines.filter((e) => e.event === 'bankroll_change');
      // Result codes: 1 double zero, 2 zero, else the number + 2.
      const number = turn ? turn.result - 2 : null;
      const want = number === 17 || number === 20 ? 10 * 17 : -10;
      check(turn && turn.table_total === 10 && changes.length === 1 && changes[0].amount === want,
        'the keys alone put 5 and 5 on the split 17/20 and spun, settled at 17 to 1 (' +
        (turn ? 'result ' + turn.result + ', total ' + turn.table_total : 'no turn') +
        ', changes ' + JSON.stringify(changes.map((c) => c.amount)) + ')');
    }
    await page.close();

    // --- A finger drag in an emulated phone ------------------------------------------------------
    page = await newPage(browser);
    await page.emulate(puppeteer.KnownDevices['Pixel 5']);
    d = driver(page);
    await page.goto(base);
    await d.atRest();
    const helpTouch = await page.evaluate(() => document.getElementById('status').textContent);
    check(/finger/.test(helpTouch) && !/mouse|Alt\+Enter/.test(helpTouch) && helpTouch.length <= 40,
      'the help line in a phone is one short line about fingers: ' + JSON.stringify(helpTouch));
    await d.key('t');
    await d.atRest();
    const touchCdp = await page.createCDPSession();
    const touch = async (type, points) => touchCdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y]) => ({ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 })),
    });
    // The chip is carried 28 CSS px above the finger (docs/web.md): the finger is lifted that
    // far below 17 for the chip to land on it.
    const from = await d.at(193, 21), mid = await d.at(170, 60), spot = await d.at(146, 100);
    const to = [spot[0], spot[1] + 28];
    await touch('touchStart', [from]);
    await sleep(50);
    const path2 = [];
    for (let k = 1; k <= 8; k++) path2.push([from[0] + (mid[0] - from[0]) * k / 8, from[1] + (mid[1] - from[1]) * k / 8]);
    for (let k = 1; k <= 8; k++) path2.push([mid[0] + (to[0] - mid[0]) * k / 8, mid[1] + (to[1] - mid[1]) * k / 8]);
    for (const p of path2) {
      await touch('touchMove', [p]);
      await sleep(16);
    }
    await sleep(50);
    await touch('touchEnd', []);
    await d.atRest();
    await d.key('s', true);
    const { turn, changes } = await spunTurn(page);
    if (!turn) {
      check(false, 'a finger drag put a chip on the layout (no spin was made: "Minimum bet")');
    } else {
      // The turn's result counts 0 and 00 first (1 and 2): number 17 is result 19.
      const want = turn.result === 19 ? 25 * 35 : -25;
      check(turn.table_total === 25 && changes.length === 1 && changes[0].amount === want,
        'a finger drag in an emulated phone put 25 on 17, paid on the spin (result ' + turn.result +
        ', total ' + turn.table_total + ', changes ' + JSON.stringify(changes.map((c) => c.amount)) + ')');
    }
    check((await d.buttonsDown()) === 0, 'no button down after the finger drag');
  } finally {
    await close();
  }
  finish('input', 'input: every check passed');
}

main().catch(failed);
