// SPDX-License-Identifier: MIT
// The browser level: headless Chromium driven with puppeteer-core against the page served on
// loopback. The title menu, a new player, the roulette table, a chip dragged with real mouse
// events, a spin, a save when the page is hidden, the leave box and the bankroll saved; a
// reload that shows it; a second tab refused; craps in CGA. Each picture at rest, before
// scaling, is compared pixel for pixel with the native title menu's headless run of the same
// steps (tests/web/*_page.txt), and the SCORES the page wrote with that run's.
// Prints the figures (first table frame, idle processor use, input latency, late sound chunks,
// the sound's lag from the speaker to the audio output, the chip's click as played).
//   node browser_test.js WEB_BIN_DIR NATIVE_MENU DATASET_DIR WORK_DIR NPM_PREFIX
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [webDir, nativeMenu, datasetDir, work, npmPrefix] = process.argv.slice(2).map((p) => path.resolve(p));
const puppeteer = require(path.join(npmPrefix, 'node_modules', 'puppeteer-core'));
const { check, sleep, serve, findChromium, openBrowser, atRest: harnessAtRest, screenPoint,
  finish, failed } = require('./harness');
const here = __dirname;
const figures = {};

// The native title menu's headless run of a page script from the same SCORES, in its own
// directory: its pictures, SCORES and events. `script` is a file or the script's text.
function prepare(dir, scores) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(datasetDir)) {
    if (/^[A-Z]/.test(f)) fs.copyFileSync(path.join(datasetDir, f), path.join(dir, f));
  }
  fs.writeFileSync(path.join(dir, 'TITLE.EXE'), '#!\n');
  if (scores) fs.writeFileSync(path.join(dir, 'SCORES'), scores);
}
function reference(name, scores, timeOfDay = '10:14:00') {
  const dir = path.join(work, 'ref-' + name);
  prepare(dir, scores);
  execFileSync(nativeMenu, ['--headless', '--script', path.join(here, name + '_page.txt'),
    '--time-of-day', timeOfDay, '--events', 'ev.jsonl'], { cwd: dir });
  return dir;
}
const seedOf = (events) => {
  const starts = String(events).split('\n').filter((l) => l.includes('"event":"start"'));
  return starts.length ? JSON.parse(starts[starts.length - 1]).seed : null;
};
// 10:14:00 plus n hundredths, as --time-of-day takes it.
function timeOfDay(n) {
  const h = 36840 * 100 + n;
  const p = (v) => String(v).padStart(2, '0');
  return p(Math.floor(h / 360000)) + ':' + p(Math.floor(h / 6000) % 60) + ':' +
         p(Math.floor(h / 100) % 60) + '.' + p(h % 100);
}
// The table's seed comes from the time of day when it starts, which in the page depends on how
// long the player took in the menu. The time of day at which the headless run of the script's
// way to the table starts with the page's seed, searched around the page's own figure.
async function timeForSeed(name, seed, aroundHundredths) {
  const text = fs.readFileSync(path.join(here, name + '_page.txt'), 'utf8');
  const upToTable = text.slice(0, text.indexOf('shot table.png'));
  const script = path.join(work, name + '-to-table.txt');
  fs.writeFileSync(script, upToTable);
  const { execFile } = require('child_process');
  const tryOne = (n) => new Promise((resolve) => {
    const dir = path.join(work, 'seek-' + n);
    prepare(dir, null);
    execFile(nativeMenu, ['--headless', '--script', script, '--time-of-day', timeOfDay(n),
      '--events', 'ev.jsonl'], { cwd: dir }, () => {
      const s = seedOf(fs.readFileSync(path.join(dir, 'ev.jsonl')));
      fs.rmSync(dir, { recursive: true, force: true });
      resolve(s === seed ? n : null);
    });
  });
  for (let r = 0; r <= 400; r += 8) {
    const batch = [];
    for (let k = 0; k < 8; k++) {
      const off = r + k;
      batch.push(tryOne(aroundHundredths + off));
      if (off) batch.push(tryOne(aroundHundredths - off));
    }
    const found = (await Promise.all(batch)).find((n) => n !== null);
    if (found !== undefined && found !== null) return timeOfDay(found);
  }
  throw new Error('no time of day gives the seed ' + seed);
}

// Processor time (in clock ticks) of a process and all its descendants.
function treeTicks(root) {
  const children = {};
  const ticks = {};
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + d + '/stat', 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      (children[f[1]] = children[f[1]] || []).push(d);
      ticks[d] = Number(f[11]) + Number(f[12]);
    } catch (e) { /* gone */ }
  }
  let sum = 0;
  const todo = [String(root)];
  while (todo.length) {
    const p = todo.pop();
    sum += ticks[p] || 0;
    todo.push(...(children[p] || []));
  }
  return sum;
}

// A cold load of the page in a browser with a new profile: its first frame's time after the
// start of the load.
async function coldFirstFrame() {
  const { base, browser, close } = await openBrowser(puppeteer, webDir, 'cold',
    { width: 1000, height: 800 });
  try {
    const page = await browser.newPage();
    await page.goto(base + '&time=10:14:00');
    await page.waitForFunction(() => window.baizeStats && window.baizeStats.presents.length > 0,
      { timeout: 20000, polling: 50 });
    return +(await page.evaluate(() => window.baizeStats.presents[0][0])).toFixed(1);
  } finally {
    await close();
  }
}

async function main() {
  fs.mkdirSync(work, { recursive: true });
  const server = await serve(webDir);
  const base = 'http://127.0.0.1:' + server.port + '/index.html?time=10:14:00&events=1';
  const args = ['--headless=new', '--disable-gpu', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'baize-profile-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    userDataDir: profile, defaultViewport: { width: 1000, height: 800 } });
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log('page error: ' + e.message));
    page.on('console', (m) => { if (m.type() === 'error') console.log('page: ' + m.text()); });

    async function atRest(quietMs = 800, limitMs = 60000) {
      return harnessAtRest(page, quietMs, limitMs, 100);
    }
    async function samePicture(png, what) {
      const data = fs.readFileSync(png).toString('base64');
      const diff = await page.evaluate(async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width; c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const want = g.getImageData(0, 0, c.width, c.height).data;
        const f = window.baizeFrame();
        if (!f || f.w !== c.width || f.h !== c.height) return -1;
        let n = 0;
        for (let i = 0; i < want.length; i += 4) {
          if (want[i] !== f.data[i] || want[i + 1] !== f.data[i + 1] || want[i + 2] !== f.data[i + 2]) n++;
        }
        return n;
      }, data);
      check(diff === 0, what + (diff === 0 ? '' : ' (' + diff + ' pixels differ)'));
    }
    // The page position of the centre of screen pixel (x, y).
    const at = (x, y) => screenPoint(page, x, y);
    async function moveTo(x, y, steps = 1) {
      const [px, py] = await at(x, y);
      await page.mouse.move(px, py, { steps });
    }
    const readScores = () => page.evaluate(() => Array.from(window.Module.FS.readFile('/c/SCORES')));
    const waitFor = (fn, what, ms = 20000) => page.waitForFunction(fn, { timeout: ms, polling: 50 })
      .catch(() => { throw new Error('timed out waiting for ' + what); });

    const key = async (name, ctrl = false) => {
      if (ctrl) await page.keyboard.down('Control');
      await page.keyboard.press(name);
      if (ctrl) await page.keyboard.up('Control');
    };
    const stat = (name) => page.evaluate((n) => window.baizeStats[n], name);

    // The title menu on an empty disk, then a new player.
    let ref = reference('roulette', null);
    await page.goto(base);
    await atRest();
    await samePicture(path.join(ref, 'menu-empty.png'), 'the title menu with no player, as headless');
    // From the start of the page's load to the first frame of the menu as it stays.
    figures.first_menu_frame_ms = await page.evaluate(() => {
      const p = window.baizeStats.presents;
      const first = p.find((e) => e[1] === p[p.length - 1][1]);
      return +first[0].toFixed(1);
    });
    // Cold (a new profile): the first frame drawn after the start of the load, and what the page
    // fetched, each file counted as gzip -9 and brotli at quality 11 would give it.
    const fetched = await page.evaluate(() => ({ first: window.baizeStats.presents[0][0],
      names: [location.pathname].concat(performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)) }));
    figures.first_frame_ms = +fetched.first.toFixed(1);
    figures.fetched_gzip_bytes = 0;
    figures.fetched_brotli_bytes = 0;
    for (const name of fetched.names) {
      const file = path.join(webDir, path.basename(name) || 'index.html');
      if (!fs.existsSync(file)) continue;
      const bytes = fs.readFileSync(file);
      figures.fetched_gzip_bytes += zlib.gzipSync(bytes, { level: 9 }).length;
      figures.fetched_brotli_bytes += zlib.brotliCompressSync(bytes,
        { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    }
    await key('n');
    await atRest();
    for (const c of 'tester') await key(c);
    await key('Enter');
    await atRest();
    await samePicture(path.join(ref, 'menu-player.png'), 'a new player in the menu, as headless');

    // Roulette in EGA, run by the menu in the same program.
    const pressed = await page.evaluate(() => performance.now());
    await key('t');
    await atRest();
    await samePicture(path.join(ref, 'table.png'), 'the roulette table in EGA, as headless');
    // The rest is played from the page's seed.
    const pageSeed = seedOf(Buffer.from(await page.evaluate(() => Array.from(window.Module.FS.readFile('/events.jsonl')))));
    const startedMs = await page.evaluate(() => window.baizeStats.programStartMs);
    ref = reference('roulette', null,
      await timeForSeed('roulette', pageSeed, Math.round((pressed - startedMs) / 10)));
    figures.first_table_frame_ms = await page.evaluate((t) => {
      const p = window.baizeStats.presents;
      const last = p[p.length - 1][1];
      const first = p.find((e) => e[1] === last && e[0] >= t);
      return first ? +(first[0] - t).toFixed(1) : null;
    }, pressed);
    await moveTo(193, 21, 4);
    await page.mouse.down();
    await sleep(60);
    await moveTo(170, 60, 8);
    await moveTo(146, 100, 8);
    await sleep(200);
    // The chip's drop clicks: a beep of about 10 ms that is over before the next sound chunk
    // is rendered. It must still be heard (a chunk that is not silent, after the drop), and
    // played: the page's audio worklet sent that many loud frames to the output (a 61 Hz
    // square wave is loud nearly all the time it sounds).
    const dropChunks0 = await stat('chunks');
    const dropPosted0 = await stat('postedLoudSamples');
    const dropPlayed0 = await stat('playedLoudFrames');
    await page.mouse.up();
    await atRest();
    await sleep(300);
    figures.drop_audio_chunks = (await stat('chunks')) - dropChunks0;
    figures.drop_heard_ms = +(((await stat('postedLoudSamples')) - dropPosted0) / 44.1).toFixed(1);
    figures.drop_played_ms = +(((await stat('playedLoudFrames')) - dropPlayed0) / 44.1).toFixed(1);
    figures.audio_worklet = await stat('audioWorklet');
    check(figures.drop_audio_chunks > 0, 'the chip-down click was heard (' + figures.drop_audio_chunks + ' sound chunks)');
    check(figures.drop_heard_ms >= 8, 'the chip-down click was heard whole: ' + figures.drop_heard_ms + ' ms of its sound');
    check(figures.audio_worklet, 'the sound plays through the audio worklet');
    await samePicture(path.join(ref, 'bet.png'), 'a 25 chip dragged onto 17 with the mouse, as headless');

    // Idle at the table: the browser's processes' processor time over a few seconds.
    // Measured once the sound of the drop has died away and the audio context rests.
    await sleep(3000);
    const clk = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;
    const pid = browser.process().pid;
    const t0 = treeTicks(pid), w0 = Date.now(), wakes0 = await stat('wakes');
    await sleep(10000);
    const seconds = (Date.now() - w0) / 1000;
    figures.idle_cpu_percent = +((treeTicks(pid) - t0) / clk / seconds * 100).toFixed(2);
    figures.idle_wakes_per_second = +(((await stat('wakes')) - wakes0) / seconds).toFixed(1);

    const chunks0 = await stat('chunks'), late0 = await stat('lateChunks');
    await key('s', true);
    await atRest(1200, 90000);
    await samePicture(path.join(ref, 'spun.png'), 'the spin settled (Ctrl+S kept from the browser), as headless');
    figures.spin_audio_chunks = (await stat('chunks')) - chunks0;
    figures.spin_late_chunks = (await stat('lateChunks')) - late0;
    figures.spin_late_in_worklet = await stat('lateInWorklet');
    // From a change of the speaker to the audio output during the spin: the page's own lag
    // (machine time to the context time a chunk plays at, the median over the spin's chunks)
    // plus the context's own (baseLatency) and its output's (outputLatency).
    Object.assign(figures, await page.evaluate((n) => {
      const ac = window.baizeStats.audioContext;
      const l = window.baizeStats.audioLagsMs.slice(-n).sort((a, b) => a - b);
      const lag = l.length ? l[l.length >> 1] : null;
      const base = (ac.baseLatency || 0) * 1000, output = (ac.outputLatency || 0) * 1000;
      const d = window.baizeStats.postDelaysMs.slice(-n).sort((a, b) => a - b);
      return {
        spin_chunk_posted_after_ms: d.length ? [+d[0].toFixed(1), +d[d.length >> 1].toFixed(1), +d[d.length - 1].toFixed(1)] : null,
        spin_page_lag_ms: lag === null ? null : +lag.toFixed(1),
        spin_page_lag_max_ms: l.length ? +l[l.length - 1].toFixed(1) : null,
        audio_base_latency_ms: +base.toFixed(1), audio_output_latency_ms: +output.toFixed(1),
        speaker_to_output_ms: lag === null ? null : +(lag + base + output).toFixed(1),
        spin_followed_chunks: window.baizeStats.audioFollowed,
      };
    }, figures.spin_audio_chunks));
    check(figures.spin_audio_chunks > 0, 'the spin was heard (' + figures.spin_audio_chunks + ' sound chunks)');

    // Where the page plays its chunks of 128 samples (baizePlaceChunk): 15 ms after their own
    // machine time, with the context's next frame standing for machine time now; the chunks
    // after the first of a sound frame for frame; a chunk that would start late, or more than
    // half a second ahead, placed anew; and the chunks following the context's clock a sample
    // at a time when it runs apart from machine time, staying within 64 frames (1.5 ms) of
    // where it puts them. Each case's frames follow from that rule:
    // a chunk posted 1 ms after its start, the context at frame 10,000, plays 14 ms (617.4
    // frames) after now.
    const placed = await page.evaluate(() => {
      const place = window.baizePlaceChunk, rate = 44100, n = 128, us = n * 1e6 / rate;
      const at = (p, i, nowFrame) => place(p, 1e6 + i * us, 1e6 + i * us + 1000, nowFrame, rate, n);
      const p = { frame: null, frameUs: 0, drift: 0 };
      const out = { first: at(p, 0, 10000), next: at(p, 1, 10128), afterSilence: at(p, 102, 10000 + 102 * 128) };
      out.late = at({ frame: 5000, frameUs: 1e6, drift: 0 }, 0, 9000);
      out.farAhead = at({ frame: 100000, frameUs: 1e6, drift: 0 }, 0, 10000);
      // 200 chunks with the context's clock a frame a chunk faster, or slower, than machine time.
      for (const [name, step] of [['fast', 129], ['slow', 127]]) {
        const q = { frame: null, frameUs: 0, drift: 0 };
        let followed = 0, late = 0, off = 0;
        for (let i = 0; i < 200; i++) {
          const r = at(q, i, 10000 + i * step);
          followed += r.follow;
          late += r.late ? 1 : 0;
          off = Math.max(off, Math.abs(10000 + i * step + 617.4 - r.frame));
        }
        out[name] = { followed, late, off };
      }
      return out;
    });
    const frameIs = (r, frame, late) => r.frame === frame && r.follow === 0 && r.late === late;
    check(frameIs(placed.first, 10617, false) && frameIs(placed.next, 10745, false) &&
      frameIs(placed.afterSilence, 23673, false),
      'a sound\'s chunks play 15 ms after their time, frame for frame, and after a silence at the same offset: ' +
      JSON.stringify([placed.first, placed.next, placed.afterSilence]));
    check(frameIs(placed.late, 9617, true) && frameIs(placed.farAhead, 10617, false),
      'a chunk that would start late, or far ahead, is placed 15 ms after its time: ' +
      JSON.stringify([placed.late, placed.farAhead]));
    check(placed.fast.late === 0 && placed.slow.late === 0 && placed.fast.off <= 64 &&
      placed.slow.off <= 64 && placed.fast.followed >= 100 && placed.slow.followed <= -100,
      'the chunks follow a context clock that runs apart, a sample at a time, none late: ' +
      JSON.stringify([placed.fast, placed.slow]));

    // The page hidden (another tab in front): the table saves the bankroll as it stands.
    const wantScores = fs.readFileSync(path.join(ref, 'SCORES'));
    const syncs0 = await stat('syncs');
    const hide = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await hide(true);
    await waitFor(`window.baizeStats.syncs > ${syncs0}`, 'a save when the page is hidden');
    const saved = Buffer.from(await readScores());
    check(saved.readInt32LE(182) === wantScores.readInt32LE(182),
      'page hidden: SCORES saved with the bankroll as it stands, ' + saved.readInt32LE(182));
    await hide(false);
    await atRest();

    await key('q', true);
    await atRest();
    await samePicture(path.join(ref, 'leave.png'), 'the leave box (Ctrl+Q kept from the browser), as headless');
    const syncs1 = await stat('syncs');
    await moveTo(130, 120, 4);
    await page.mouse.down();
    await sleep(60);
    await page.mouse.up();
    await atRest();
    await samePicture(path.join(ref, 'back.png'), 'back in the menu with the result, as headless');
    await waitFor(`window.baizeStats.syncs > ${syncs1}`, 'drive C: written to the browser');
    const endScores = Buffer.from(await readScores());
    check(endScores.equals(wantScores), 'SCORES as the headless run wrote it (bankroll ' +
      endScores.readInt32LE(182) + ')');
    figures.latency_ms = await page.evaluate(() => {
      const l = window.baizeStats.latencies.slice().sort((a, b) => a - b);
      const h = window.baizeStats.handlerLatencies.slice().sort((a, b) => a - b);
      return { event_median: +l[l.length >> 1].toFixed(3), event_max: +l[l.length - 1].toFixed(3),
        handler_median: +h[h.length >> 1].toFixed(3), handler_max: +h[h.length - 1].toFixed(3),
        n: l.length };
    });

    // A reload finds the player and the bankroll in the browser's storage.
    const craps = reference('craps', endScores);
    await page.reload();
    await atRest();
    await samePicture(path.join(craps, 'menu.png'), 'after a reload the menu shows the saved player, as headless');

    // A second tab of the site is refused while this one plays.
    const second = await browser.newPage();
    await second.goto(base);
    await second.waitForFunction(() => /already open/.test(document.getElementById('notice').textContent),
      { timeout: 20000 }).then(() => check(true, 'a second tab is refused'),
      () => check(false, 'a second tab is refused'));
    await second.close();
    await page.bringToFront();

    // Craps in CGA from the saved player.
    await key('c');
    await key('g');
    await key('t');
    await atRest();
    await samePicture(path.join(craps, 'table.png'), 'the craps table in CGA with the saved bankroll, as headless');
    figures.load_to_runtime_ms = await page.evaluate(() => +window.baizeStats.loadedMs.toFixed(1));

    // The sound's keys: F7 turns the volume down a step, F8 up, F9 mutes; the status line says
    // so, and the volume is kept in OPTIONS on drive C:.
    await page.focus('#screen');
    await page.keyboard.press('F7');
    await page.keyboard.press('F7');
    await page.keyboard.press('F8');
    const sound = await page.evaluate(() => [window.baizeStats.volume,
      new TextDecoder().decode(Module.FS.readFile('/c/OPTIONS')),
      document.getElementById('status').textContent]);
    check(sound[0] === 90 && /(^|\n)volume=90\n/.test(sound[1]) && sound[2] === 'Volume 90%.',
      'F7, F7, F8 leave the volume at 90 %, said and kept in OPTIONS (' + JSON.stringify(sound) + ')');
    await page.keyboard.press('F9');
    const muted = await page.evaluate(() => [window.baizeStats.muted,
      document.getElementById('status').textContent]);
    check(muted[0] === true && muted[1] === 'Sound muted (F9).', 'F9 mutes the sound and says so');
    await page.keyboard.press('F9');
    check(await page.evaluate(() => window.baizeStats.muted) === false, 'F9 again unmutes it');

    // The page's own controls from the keyboard: F6 lets the focus go from the canvas to the
    // first button, Tab goes on to the next, and Upload is a real button whose Enter opens
    // the file chooser.
    await page.focus('#screen');
    await page.keyboard.press('F6');
    check(await page.evaluate(() => document.activeElement.id) === 'fullscreen',
      'F6 lets the focus go from the canvas to the page\'s first button');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    const uploadFocus = await page.evaluate(() => [document.activeElement.id, document.activeElement.tagName]);
    check(uploadFocus[0] === 'upload-button' && uploadFocus[1] === 'BUTTON',
      'Tab goes on to Upload, a real button (' + uploadFocus.join(' ') + ')');
    // (The chooser is watched for before the key: the watch is set up through the protocol.)
    const choosing = page.waitForFileChooser({ timeout: 5000 }).catch(() => null);
    await sleep(200);
    await page.keyboard.press('Enter');
    const chooser = await choosing;
    check(chooser !== null, 'Enter on the focused Upload button opens the file chooser');
    if (chooser) await chooser.cancel();
    await page.focus('#screen');

    // Upload while the table runs: files that are not a player's are refused with nothing
    // changed; a player's file is shown (name, bankroll) and replaces the one in the browser
    // only when the player says yes (the table does not save over it on the way out), and the
    // page starts again with it.
    let input = await page.$('#upload');
    const dialogs = [];
    let answer = false;
    page.on('dialog', (d) => { dialogs.push(d.message()); (answer ? d.accept() : d.dismiss()); });
    const refusedFiles = [['SHORT', Buffer.alloc(100)],
      ['picture.png', Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), Buffer.alloc(30458, 7)])],
      ['ZEROS', Buffer.alloc(198)]];
    for (const [name, bytes] of refusedFiles) {
      const f = path.join(work, name);
      fs.writeFileSync(f, bytes);
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
      await input.uploadFile(f);
      await waitFor(() => /not a player file/.test(document.getElementById('status').textContent),
        name + ' refused').then(() => check(dialogs.length === 0, 'an upload of ' + name + ' (' + bytes.length +
        ' bytes) is refused without a question'), (e) => check(false, e.message));
    }
    const other = Buffer.from(endScores);
    other.writeInt32LE(123456, 182);
    const upload = path.join(work, 'SCORES');
    fs.writeFileSync(upload, other);
    await input.uploadFile(upload);
    await waitFor(() => /Nothing was changed/.test(document.getElementById('status').textContent), 'the answer No');
    const was = 'tester with $' + endScores.readInt32LE(182).toLocaleString('en-US');
    check(dialogs.length === 1 && dialogs[0].includes(was) && dialogs[0].includes('tester with $123,456'),
      'the upload asks first, naming both players and bankrolls: ' + JSON.stringify(dialogs[0]));
    // (The menu counted the visit to craps in SCORES since: the bankroll is what tells.)
    const kept = Buffer.from(await readScores());
    check(kept.readInt32LE(182) === endScores.readInt32LE(182), 'No keeps the player (bankroll ' + kept.readInt32LE(182) + ')');
    answer = true;
    const uploadRef = reference('craps', other);
    await Promise.all([page.waitForNavigation(), input.uploadFile(upload)]);
    await atRest();
    await samePicture(path.join(uploadRef, 'menu.png'), 'an uploaded SCORES shown by the menu after the page starts again');
    const marked = await page.evaluate(() => new TextDecoder().decode(window.Module.FS.readFile('/c/HISTORY')));
    check(/new_player\n$/.test(marked), 'a plain SCORES upload starts the career again (HISTORY ends with new_player)');

    // Download gives one file with SCORES and HISTORY, which an upload takes back whole.
    const dl = await page.evaluate(() => {
      const n = window.Module._baize_web_export_player();
      return n < 0 ? null : Array.from(window.Module.HEAPU8.slice(window.Module._baize_web_out(), window.Module._baize_web_out() + n));
    });
    const bundle = Buffer.from(dl || []);
    check(bundle.slice(0, 15).toString('latin1') === 'BAIZE PLAYER 1\n' &&
      bundle.indexOf(other) === 26 && bundle.includes(Buffer.from('HISTORY ' + Buffer.byteLength(marked) + '\n' + marked)),
      'Download: the player file holds SCORES and HISTORY (' + bundle.length + ' bytes)');
    const bundlePath = path.join(work, 'baize-player.bzp');
    const newHistory = 'session game=craps level=1 start=1000 end=1100 turns=4 best_win=50\n';
    const parts = [Buffer.from('BAIZE PLAYER 1\nSCORES 198\n'), endScores, Buffer.from('\nHISTORY ' +
      newHistory.length + '\n' + newHistory + '\nEND\n')];
    fs.writeFileSync(bundlePath, Buffer.concat(parts));
    input = await page.$('#upload');  // the page started again
    await Promise.all([page.waitForNavigation(), input.uploadFile(bundlePath)]);
    await atRest();
    const history2 = await page.evaluate(() => new TextDecoder().decode(window.Module.FS.readFile('/c/HISTORY')));
    check(history2 === newHistory && Buffer.from(await readScores()).equals(endScores),
      'a player file upload replaces SCORES and HISTORY both (the old career is gone)');

    // A second tab, refused, says so for Download and Upload.
    const third = await browser.newPage();
    await third.goto(base);
    await third.waitForFunction(() => /already open/.test(document.getElementById('notice').textContent), { timeout: 20000 });
    for (const id of ['download', 'upload-button']) {
      await third.evaluate(() => { document.getElementById('status').textContent = ''; });
      await third.click('#' + id);
      const said = await third.evaluate(() => document.getElementById('status').textContent);
      check(/Another tab of this site holds the player/.test(said), 'in a refused tab ' + id + ' says another tab holds the player');
    }
    await third.close();
    await page.bringToFront();

    // Letters follow the layout: on an AZERTY keyboard the key in Q's place gives A, which opens
    // the career page (not Quit); Ctrl+letter keep their places.
    const cdp = await page.createCDPSession();
    const typeKey = async (code, key, vk) => {
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code, key, text: key, windowsVirtualKeyCode: vk });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, windowsVirtualKeyCode: vk });
    };
    const menuBefore = await page.evaluate(() => { const f = window.baizeFrame(); let h = 0; for (let i = 0; i < f.data.length; i += 3) h = (h * 31 + f.data[i]) | 0; return h; });
    await typeKey('KeyQ', 'a', 65);
    await atRest();
    const careerShown = await page.evaluate(() => { const f = window.baizeFrame(); let h = 0; for (let i = 0; i < f.data.length; i += 3) h = (h * 31 + f.data[i]) | 0; return h; });
    check(await stat('ended') === null && careerShown !== menuBefore,
      'AZERTY: the key in Q\'s place, which shows A, opens the career page and does not quit');

    // Esc at the menu asks before quitting, and the program's end leaves fullscreen.
    await key('Space');  // any key leaves the career page
    await atRest();
    await page.click('#fullscreen');
    await waitFor(() => document.fullscreenElement !== null, 'fullscreen').catch(() => {});
    const wasFullscreen = await page.evaluate(() => document.fullscreenElement !== null);
    await page.focus('#screen');
    await key('Escape');
    await atRest();
    check(await stat('ended') === null, 'Esc at the menu does not quit at once (it asks)');
    await key('y');
    await waitFor(() => window.baizeStats.ended !== null, 'the program ended by Y', 5000).catch(() => {});
    check(await stat('ended') === 0, 'Y quits (status ' + (await stat('ended')) + ')');
    await sleep(300);
    check(wasFullscreen && await page.evaluate(() => document.fullscreenElement === null),
      'the page leaves fullscreen when the program ends (fullscreen before: ' + wasFullscreen + ')');
  } finally {
    await browser.close();
    server.proc.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  // Two more cold loads (new profiles), the page's first frame alone: the figure is the middle
  // of the three, as one load's time varies by a few milliseconds with the machine's load.
  const colds = [figures.first_frame_ms];
  for (let i = 0; i < 2; i++) colds.push(await coldFirstFrame());
  figures.first_frame_cold_ms = colds;
  figures.first_frame_ms = colds.slice().sort((a, b) => a - b)[1];
  const wasm = fs.readFileSync(path.join(webDir, 'baize-web.wasm'));
  figures.wasm_bytes = wasm.length;
  figures.wasm_gzip9_bytes = zlib.gzipSync(wasm, { level: 9 }).length;
  check(figures.wasm_gzip9_bytes <= 200000, 'baize-web.wasm is ' + figures.wasm_bytes + ' bytes, ' +
    figures.wasm_gzip9_bytes + ' gzipped (at most 200,000)');
  console.log('figures ' + JSON.stringify(figures));
  fs.writeFileSync(path.join(work, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  finish('browser', 'browser level: every check passed');
}

main().catch(failed);
