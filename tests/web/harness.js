// SPDX-License-Identifier: MIT
// What the page's browser checks share: the check lines and their count, a sleep, finding a
// browser on the PATH, a local server for the built page, a headless browser opened on it, and
// the page's event log read back.
'use strict';
const fs = require('fs');
const os = require('os');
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

// A static server on 127.0.0.1 for `dir`, on a port the system chooses: { proc, port } (proc.kill()
// stops it). The MIME types of docs/web.md ("The site"), no caching without revalidation
// (Last-Modified, 304), keep-alive; it runs in the test's own process, as quick as a static
// host (Python's http.server took 5 to 10 ms a request, which the page's start figures showed).
const serveTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json',
};
function serve(dir) {
  const http = require('http');
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    let file = path.join(root, name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (!err && st.isDirectory()) file = path.join(file, 'index.html');
      fs.readFile(file, (err2, body) => {
        if (err2) {
          res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
          return;
        }
        const modified = fs.statSync(file).mtime.toUTCString();
        if (req.headers['if-modified-since'] === modified) {
          res.writeHead(304, { 'Last-Modified': modified, 'Cache-Control': 'no-cache' }).end();
          return;
        }
        res.writeHead(200, {
          'Content-Type': serveTypes[path.extname(file)] || 'application/octet-stream',
          'Content-Length': body.length, 'Last-Modified': modified, 'Cache-Control': 'no-cache',
        });
        res.end(req.method === 'HEAD' ? undefined : body);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      port: server.address().port,
      proc: { kill: () => { server.closeAllConnections(); server.close(); } },
    }));
  });
}

// The built page in `webDir` served, and a headless Chromium (through `puppeteer`) to open it:
// { base, browser, close }. `base` is the page's address with its event log on; `name` names the
// browser's profile folder; `viewport` is its default viewport (null: the window's).
async function openBrowser(puppeteer, webDir, name, viewport) {
  const server = await serve(webDir);
  const base = 'http://127.0.0.1:' + server.port + '/index.html?events=1';
  const args = ['--headless=new', '--disable-gpu', '--mute-audio', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'baize-' + name + '-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    userDataDir: profile, defaultViewport: viewport });
  const close = async () => {
    await browser.close().catch(() => {});
    server.proc.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { base, browser, close };
}

// A new page of `browser` whose errors are printed.
async function newPage(browser) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  return page;
}

// Waits for the page's first picture.
function firstFrame(page) {
  return page.waitForFunction(() => window.baizeFrame && window.baizeFrame() !== null,
    { timeout: 30000, polling: 50 });
}

// The page's event log as text.
function eventLog(page) {
  return page.evaluate(() => new TextDecoder().decode(window.Module.FS.readFile('/events.jsonl')));
}

// After a spin: waits (up to 30 s) for the event log's turn and the bankroll change after it,
// or 15 s for a turn that changed nothing, and gives { turn, changes } (turn undefined when
// there was none).
async function spunTurn(page) {
  const start = Date.now();
  let log = '';
  while (Date.now() - start < 30000) {
    log = await eventLog(page);
    if (/"event":"turn"[^\n]*\n(.*\n)*.*"event":"bankroll_change"/.test(log) ||
        (/"event":"turn"/.test(log) && Date.now() - start > 15000)) break;
    await sleep(100);
  }
  const lines = log.split('\n').filter((l) => l).map((l) => JSON.parse(l));
  return { turn: lines.find((e) => e.event === 'turn'),
    changes: lines.filter((e) => e.event === 'bankroll_change') };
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

module.exports = { counts, check, sleep, onPath, findChromium, serve, openBrowser, newPage,
  firstFrame, eventLog, spunTurn, atRest, screenPoint, finish, failed };
