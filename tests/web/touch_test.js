// SPDX-License-Identifier: MIT
// Touch play in emulated phones (Chromium's device emulation through CDP, CDP touch events): a
// new player named by typing into the page's text field, a chip dragged with a finger and one
// placed by two taps (chip, then spot), a spin by the page's Spin button and the leave question
// answered by its Yes button; and the picture's size in portrait and in landscape.
//   node touch_test.js WEB_BIN_DIR NPM_PREFIX
'use strict';
const path = require('path');

const [webDir, npmPrefix] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const puppeteer = require(path.join(npmPrefix, 'node_modules', 'puppeteer-core'));
const { check, sleep, openBrowser, newPage, firstFrame, spunTurn, atRest, screenPoint, finish,
  failed } = require('./harness');

// How far above the finger a dragged chip goes, in CSS pixels (docs/web.md, "Touch").
const liftCss = 28;
// The screens the program tells the page (machine/play_context.h).
const Screen = { menu: 1, menuText: 2, table: 3, question: 5 };

async function main() {
  const { base, browser, close } = await openBrowser(puppeteer, webDir, 'touch', null);
  const figures = {};
  try {
    const page = await newPage(browser);
    const cdp = await page.createCDPSession();
    const phone = async (width, height) => {
      await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 3,
        mobile: true, screenOrientation: width < height
          ? { type: 'portraitPrimary', angle: 0 } : { type: 'landscapePrimary', angle: 90 } });
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    };
    await phone(390, 844);
    await page.goto(base);
    await firstFrame(page);
    const rest = () => atRest(page, 500);
    const at = (x, y) => screenPoint(page, x, y);
    const screen = () => page.evaluate(() => window.Module.baizeHost.screen);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y], i) => ({ x, y, radiusX: 4, radiusY: 4, force: 1, id: i + 1 })),
    });
    const tap = async ([x, y]) => {
      await touch('touchStart', [[x, y]]);
      await sleep(60);
      await touch('touchEnd', []);
    };
    // The centre of a page element, or null when it is not shown.
    const centre = (sel) => page.evaluate((sel) => {
      const e = document.querySelector(sel);
      if (!e || e.hidden || e.offsetParent === null) return null;
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    }, sel);
    const button = (label) => centre('#touchbar button[title^="' + label + '"]');
    await rest();

    // --- A new player, typed into the text field ---------------------------------------------
    await tap(await at(207, 155));  // "New player"
    await rest();
    const field = await page.evaluate(() => {
      const f = document.getElementById('text-field');
      return { shown: !f.hidden && f.offsetParent !== null, focused: document.activeElement === f };
    });
    check(field.shown && field.focused, 'the name question shows a text field with the focus (' +
      JSON.stringify(field) + ', screen ' + (await screen()) + ')');
    await page.keyboard.type('Tappex');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('r');
    await page.keyboard.press('Enter');
    await rest();
    check((await screen()) === Screen.menu && (await centre('#text-field')) === null,
      'Enter in the field gives the name to the menu and the field goes');

    // --- The table: no extra buttons at the menu, the table's own at the table ---------------
    check((await centre('#touchbar')) === null, 'no table buttons at the menu');
    await tap(await at(83, 155));  // "Go to the table"
    await rest();
    check((await screen()) === Screen.table && (await button('Spin')) !== null &&
      (await button('Yes')) === null, 'the table shows Spin and no Yes');

    // --- The picture's size and the buttons' in both orientations ----------------------------
    const measure = () => page.evaluate(() => {
      const c = document.getElementById('screen');
      const r = c.getBoundingClientRect();
      const l = window.Module.baizeHost.layout;
      const s = r.width / c.width;
      const pic = { left: r.left + l.dx * s, top: r.top + l.dy * s, w: l.dw * s, h: l.dh * s };
      const buttons = [...document.querySelectorAll('#touchbar button')].filter((b) => !b.hidden)
        .map((b) => b.getBoundingClientRect());
      return { pic, buttons: buttons.map((b) => [b.left, b.top, b.width, b.height]) };
    });
    const round = (v) => Math.round(v * 10) / 10;
    const near = (v, want) => Math.abs(v - want) <= 1;
    const sized = (m) => m.buttons.every(([, , w, h]) => w >= 44 && h >= 44);
    let m = await measure();
    figures.portrait_390x844 = { width: round(m.pic.w), height: round(m.pic.h) };
    check(near(m.pic.w, 390) && near(m.pic.h, 292.5),
      'portrait 390x844: the picture is 390 x 292.5 CSS px (' + round(m.pic.w) + ' x ' + round(m.pic.h) + ')');
    check(m.buttons.length === 9 && sized(m) &&
      m.buttons.every(([, top]) => top >= m.pic.top + m.pic.h - 0.5),
      'portrait: the 9 table buttons are at least 44 x 44 CSS px, below the picture');
    await phone(844, 390);
    await sleep(300);
    await rest();
    m = await measure();
    figures.landscape_844x390 = { width: round(m.pic.w), height: round(m.pic.h) };
    check(near(m.pic.h, 390) && near(m.pic.w, 520),
      'landscape 844x390: the picture is 520 x 390 CSS px (' + round(m.pic.w) + ' x ' + round(m.pic.h) + ')');
    check(m.buttons.length === 9 && sized(m) &&
      m.buttons.every(([left]) => left >= m.pic.left + m.pic.w - 0.5),
      'landscape: the 9 table buttons are at least 44 x 44 CSS px, beside the picture');
    await phone(390, 844);
    await sleep(300);
    await rest();

    // --- A chip dragged (lifted a little below the spot: the chip shows above the finger) ----
    const chip25 = await at(193, 21), spot17 = await at(146, 100);
    const dropFinger = [spot17[0], spot17[1] + liftCss];
    await touch('touchStart', [chip25]);
    await sleep(50);
    for (let k = 1; k <= 16; k++) {
      await touch('touchMove', [[chip25[0] + (dropFinger[0] - chip25[0]) * k / 16,
        chip25[1] + (dropFinger[1] - chip25[1]) * k / 16]]);
      await sleep(16);
    }
    await sleep(50);
    await touch('touchEnd', []);
    await rest();
    const pointer = () => page.evaluate(() => {
      const p = window.Module._baize_web_pointer();
      return [p & 0xffff, p >> 16];
    });
    const dropped = await pointer();
    check(Math.abs(dropped[0] - 146) <= 1 && Math.abs(dropped[1] - 100) <= 1,
      'a dragged chip goes down ' + liftCss + ' CSS px above the finger, on the spot (146,100): ' +
      dropped);
    check((await page.evaluate(() => window.Module._baize_web_arrow_drawn())) === 0,
      'no arrow is drawn while the input is touch');

    // --- A chip placed by two taps: the chip, then the spot ----------------------------------
    await tap(chip25);
    await rest();
    const carried = await page.evaluate(() => window.Module._baize_web_buttons());
    await tap(spot17);
    await rest();
    const after = await page.evaluate(() => window.Module._baize_web_buttons());
    const tapped = await pointer();
    check(Math.abs(tapped[0] - 146) <= 1 && Math.abs(tapped[1] - 100) <= 1,
      'the second tap puts the chip where it tapped, (146,100): ' + tapped);
    check(carried === 1 && after === 0,
      'a tapped chip stays in hand (button ' + carried + ') until the spot is tapped (' + after + ')');

    // --- A spin by the page's button: both chips on 17 ----------------------------------------
    await tap(await button('Spin'));
    const { turn, changes } = await spunTurn(page);
    if (!turn) {
      check(false, 'the Spin button spun with the two chips on 17 (no turn in the event log)');
    } else {
      // The turn's result counts 0 and 00 first (1 and 2): number 17 is result 19.
      const want = turn.result === 19 ? 50 * 35 : -50;
      check(turn.table_total === 50 && changes.length === 1 && changes[0].amount === want,
        'a dragged chip and a tapped one, 25 each on 17, paid by the Spin button\'s spin (result ' +
        turn.result + ', total ' + turn.table_total + ', changes ' +
        JSON.stringify(changes.map((c) => c.amount)) + ')');
    }
    await rest();

    // --- Leave, answered by the Yes button ------------------------------------------------------
    await tap(await button('Leave'));
    await rest();
    const yes = await button('Yes');
    check((await screen()) === Screen.question && yes !== null && (await button('Spin')) === null,
      'Leave asks the question, with Yes and No in place of the table buttons');
    if (yes) await tap(yes);
    await rest();
    const [mx, my] = await at(160, 100);
    await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: mx, y: my, button: 'none', buttons: 0 });
    await rest();
    check((await page.evaluate(() => window.Module._baize_web_arrow_drawn())) === 1,
      'the arrow is drawn again once the mouse moves');
    const scores = await page.evaluate(() => new TextDecoder('latin1').decode(window.Module.FS.readFile('/c/SCORES')));
    check((await screen()) === Screen.menu && scores.includes('Tapper') && !scores.includes('Tappex'),
      'Yes leaves the table for the menu (screen ' + (await screen()) + '), and the player typed in is "Tapper"');
  } finally {
    await close();
  }
  console.log('touch figures ' + JSON.stringify(figures));
  finish('touch', 'touch: every check passed');
}

main().catch(failed);
