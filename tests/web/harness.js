// What the page's browser checks share: the check lines and their count, a sleep, finding a
// browser on the PATH, and a local server for the built page.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const counts = { failures: 0 };

// Prints one check's line; a failed one is counted.
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) counts.failures++;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The first of `names` found on the PATH, or null.
function onPath(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return null;
}

// The Chromium to drive: BAIZE_CHROMIUM, else the first on the PATH.
function findChromium() {
  const p = process.env.BAIZE_CHROMIUM || onPath(['chromium', 'chromium-browser', 'google-chrome']);
  if (!p) throw new Error('no chromium on PATH (set BAIZE_CHROMIUM to the browser to use)');
  return p;
}

// Python's http.server on 127.0.0.1 for `dir`, on a port it chooses: { proc, port }.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', dir], { stdio: ['ignore', 'pipe', 'pipe'] });
    p.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve({ proc: p, port: Number(m[1]) });
    });
    p.on('exit', (c) => reject(new Error('the server ended with ' + c)));
  });
}

// Waits until the page's picture and its frame count have stayed the same for `quietMs`
// (polled every `stepMs`); throws after `limitMs`.
async function atRest(page, quietMs, limitMs = 60000, stepMs = 50) {
  let last = null, since = Date.now();
  const start = Date.now();
  for (;;) {
    const d = await page.evaluate(() => {
      const f = window.baizeFrame();
      if (!f) return null;
      let h = 0;
      for (let i = 0; i < f.data.length; i += 3) h = (h * 31 + f.data[i]) | 0;
      return h + ':' + window.baizeStats.frames;
    });
    if (d !== last) { last = d; since = Date.now(); }
    if (d !== null && Date.now() - since >= quietMs) return;
    if (Date.now() - start > limitMs) throw new Error('the page did not come to rest');
    await sleep(stepMs);
  }
}

// The end of a run of checks: how many failed (exit status 1) or `passed`.
function finish(kind, passed) {
  if (counts.failures) {
    console.log(counts.failures + ' ' + kind + ' check(s) failed');
    process.exit(1);
  }
  console.log(passed);
}

// A run of checks that threw.
function failed(e) {
  console.log('FAIL  ' + e.message);
  process.exit(1);
}

// The page position of the centre of screen pixel (x, y) of the picture on the page.
function screenPoint(page, x, y) {
  return page.evaluate((x, y) => {
    const l = window.Module.baizeHost.layout;
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const s = r.width / c.width;
    return [r.left + (l.dx + (x + 0.5) * l.dw / l.w) * s, r.top + (l.dy + (y + 0.5) * l.dh / 200) * s];
  }, x, y);
}

module.exports = { counts, check, sleep, onPath, findChromium, serve, atRest, screenPoint, finish,
  failed };
