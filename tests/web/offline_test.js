// SPDX-License-Identifier: MIT
// The page as an installed, offline game, in headless Chromium against build-web/site/ served as
// a static host serves it (src/hosts/web/serve_site.py: the MIME types, the .br and .gz copies):
// the manifest is found and the browser finds nothing against installing the page; the service
// worker keeps every file of the page in the cache named after the build; with the network off
// the page reloads and plays a turn; a new build's page replaces the old cache in one step (only
// the new cache is left, and the page's files come from it). Prints `offline figures {...}`:
// what the page fetched, gzip and brotli, and the first frame cold and from the cache.
//   node offline_test.js SITE_DIR NPM_PREFIX
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [siteDir, npmPrefix] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const puppeteer = require(path.join(npmPrefix, 'node_modules', 'puppeteer-core'));
const { check, sleep, findChromium, newPage, firstFrame, spunTurn, atRest, screenPoint, finish,
  failed } = require('./harness');

// Every file of the page; the worker must hold each.
const kFiles = ['index.html', 'baize-page.js', 'baize-page.css', 'baize-web.js', 'baize-web.wasm',
  'baize-web.data', 'baize.webmanifest', 'baize-192.png', 'baize-512.png'];

// The site served on `port` (0: a free one): { proc, port }.
// What the site's server sent: { code, path, bytes } a response (its "sent" lines).
const served = [];
function serveSite(dir, port = 0) {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', ['-u', path.join(__dirname, '..', '..', 'src', 'hosts', 'web',
      'serve_site.py'), dir, String(port)], { stdio: ['ignore', 'pipe', 'pipe'],
      env: Object.assign({}, process.env, { BAIZE_SITE_LOG: '1' }) });
    let rest = '';
    p.stderr.on('data', (d) => {
      const lines = (rest + String(d)).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        const m = /^sent (\d+) (\S+) (\d+)$/.exec(line);
        if (m) served.push({ code: Number(m[1]), path: m[2], bytes: Number(m[3]) });
        else if (!/HTTP\/1\.[01]"/.test(line)) process.stderr.write(line + '\n');
      }
    });
    p.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve({ proc: p, port: Number(m[1]) });
    });
    p.on('exit', (c) => reject(new Error('the server ended with ' + c)));
  });
}

const buildOf = (dir) => /const BUILD = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'baize-sw.js'), 'utf8'))[1];

// Writes `text` as `name` of the site in `dir`, with its gzip and brotli copies.
function rewrite(dir, name, text) {
  const f = path.join(dir, name);
  fs.writeFileSync(f, text);
  fs.writeFileSync(f + '.gz', zlib.gzipSync(Buffer.from(text), { level: 9 }));
  fs.writeFileSync(f + '.br', zlib.brotliCompressSync(Buffer.from(text)));
}

async function main() {
  const figures = {};
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'baize-offline-site-'));
  fs.cpSync(siteDir, work, { recursive: true });
  let server = await serveSite(work);
  // The network gone: the page's offline mode, and the server stopped too (the offline mode of
  // the page does not reach its service worker's own fetches).
  const networkOff = async (page) => {
    await page.setOfflineMode(true);
    server.proc.kill();
    await new Promise((r) => server.proc.once('exit', r));
  };
  const networkOn = async (page) => {
    server = await serveSite(work, server.port);
    await page.setOfflineMode(false);
  };
  const origin = 'http://127.0.0.1:' + server.port + '/';
  const base = origin + 'index.html?events=1';
  const args = ['--headless=new', '--disable-gpu', '--mute-audio', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'baize-offline-'));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    userDataDir: profile, defaultViewport: { width: 1000, height: 800 } });
  try {
    const page = await newPage(browser);
    const cdp = await page.createCDPSession();
    const key = async (name, ctrl = false) => {
      if (ctrl) await page.keyboard.down('Control');
      await page.keyboard.press(name);
      if (ctrl) await page.keyboard.up('Control');
    };
    const cacheKeys = () => page.evaluate(() => caches.keys());
    const waitFor = (fn, what, ms = 30000, arg) => page.waitForFunction(fn, { timeout: ms, polling: 100 }, arg)
      .then(() => true, () => { check(false, what + ' (timed out)'); return false; });

    // Cold: a new profile, nothing cached.
    await page.goto(base);
    await firstFrame(page);
    await atRest(page, 500);
    const cold = await page.evaluate(() => ({
      first: window.baizeStats.presents[0][0],
      fetched: [performance.getEntriesByType('navigation')[0]]
        .concat(performance.getEntriesByType('resource'))
        .map((e) => ({ name: e.name, transfer: e.transferSize })),
    }));
    figures.first_frame_ms = +cold.first.toFixed(1);
    figures.fetched_gzip_bytes = 0;
    figures.fetched_brotli_bytes = 0;
    figures.fetched_transfer_bytes = 0;
    figures.fetched = [];
    for (const e of cold.fetched) {
      let name = new URL(e.name).pathname.slice(1) || 'index.html';
      if (!fs.existsSync(path.join(work, name))) continue;
      figures.fetched.push(name);
      figures.fetched_gzip_bytes += fs.statSync(path.join(work, name + '.gz')).size;
      figures.fetched_brotli_bytes += fs.statSync(path.join(work, name + '.br')).size;
      figures.fetched_transfer_bytes += e.transfer;
    }
    check(['index.html', 'baize-web.wasm', 'baize-web.data', 'baize-web.js'].every((f) => figures.fetched.includes(f)),
      'the page fetched its files: ' + figures.fetched.join(' '));

    // The manifest, and nothing against installing the page.
    const manifest = await cdp.send('Page.getAppManifest');
    const parsed = manifest.data ? JSON.parse(manifest.data) : {};
    check(/baize\.webmanifest$/.test(manifest.url || '') && parsed.name === 'Baize' &&
      parsed.display === 'standalone' && parsed.orientation === 'landscape',
    'the manifest is found: ' + manifest.url + ' ' + JSON.stringify({ name: parsed.name,
      display: parsed.display, orientation: parsed.orientation }));
    await waitFor(() => navigator.serviceWorker.controller !== null, 'the service worker controls the page');
    // The first visit fetches each file once: the worker's install, which begins once the
    // page's own files are in, revalidates what the page fetched (304, no body). The document
    // is the exception here only because the test's address has a query (?events=1) and the
    // worker keeps the page without it.
    const bodyOf = (p) => new URL(p, origin).pathname;
    const pageFiles = new Set(figures.fetched.filter((f) => f !== 'index.html').map((f) => '/' + f));
    const full = served.filter((r) => r.code === 200);
    const twice = full.filter((r) => pageFiles.has(bodyOf(r.path)) &&
      full.filter((q) => bodyOf(q.path) === bodyOf(r.path)).length > 1);
    figures.first_visit_bytes = full.reduce((n, r) => n + r.bytes, 0);
    figures.first_visit_revalidated = served.filter((r) => r.code === 304).length;
    check(twice.length === 0, 'the worker fetched none of the page\'s files a second time' +
      (twice.length ? ': ' + twice.map((r) => r.path).join(' ') : ' (' +
        figures.first_visit_revalidated + ' revalidated, ' + figures.first_visit_bytes +
        ' bytes sent in all)'));
    const installability = await cdp.send('Page.getInstallabilityErrors');
    check(installability.installabilityErrors.length === 0,
      'the page is installable: ' + JSON.stringify(installability.installabilityErrors));

    // Every file of the page in one cache, named after the build.
    const build1 = buildOf(work);
    const keys1 = await cacheKeys();
    const held = await page.evaluate(async (name) => {
      const c = await caches.open(name);
      return (await c.keys()).map((r) => new URL(r.url).pathname.slice(1));
    }, 'baize-' + build1);
    check(keys1.length === 1 && keys1[0] === 'baize-' + build1,
      'one cache, named after the build ' + build1 + ': ' + JSON.stringify(keys1));
    check(kFiles.every((f) => held.includes(f)),
      'the cache holds every file of the page: ' + kFiles.filter((f) => !held.includes(f)).map((f) => 'not ' + f).join(' '));

    // The network off: the page reloads from the worker's cache and plays a turn (the browser's
    // HTTP cache emptied first, so that only the worker can give the files).
    await cdp.send('Network.clearBrowserCache');
    await networkOff(page);
    const loaded = await page.reload().then(() => true, (e) => { console.log('reload: ' + e.message); return false; });
    const offlineFrame = loaded && await firstFrame(page).then(() => true, () => false);
    check(offlineFrame, 'with the network off the page reloads and draws the menu');
    if (offlineFrame) {
      await atRest(page, 500);
      figures.first_frame_warm_ms = await page.evaluate(() => +window.baizeStats.presents[0][0].toFixed(1));
      await key('n');
      await atRest(page, 500);
      for (const c of 'offline') await key(c);
      await key('Enter');
      await atRest(page, 500);
      await key('t');
      await atRest(page, 500);
      const [fx, fy] = await screenPoint(page, 193, 21);
      const [tx, ty] = await screenPoint(page, 146, 100);
      await page.mouse.move(fx, fy);
      await sleep(100);
      await page.mouse.down();
      await sleep(100);
      await page.mouse.move(tx, ty, { steps: 12 });
      await sleep(100);
      await page.mouse.up();
      await atRest(page, 500);
      await key('s', true);
      const { turn, changes } = await spunTurn(page);
      check(turn !== undefined && changes.length > 0,
        'with the network off a turn is played and settled (turn ' + JSON.stringify(turn) + ')');
    }
    await networkOn(page);

    // A new build: another id and a changed page. One reload installs it; once the page has its
    // files the new worker takes over and the old cache goes.
    const build2 = build1 + 'n';
    rewrite(work, 'baize-sw.js', fs.readFileSync(path.join(work, 'baize-sw.js'), 'utf8')
      .replace("const BUILD = '" + build1 + "'", "const BUILD = '" + build2 + "'"));
    const marker = '<!-- the next build -->';
    rewrite(work, 'index.html', fs.readFileSync(path.join(work, 'index.html'), 'utf8').replace('</body>', marker + '\n</body>'));
    await page.reload();
    await firstFrame(page);
    const replaced = await waitFor(async (want) => {
      const k = await caches.keys();
      return k.length === 1 && k[0] === want;
    }, 'the new build\'s cache replaces the old', 30000, 'baize-' + build2);
    check(replaced, 'after the new build\'s load only its cache is left: ' + JSON.stringify(await cacheKeys()));
    const newIndex = await page.evaluate(async (name) => {
      const r = await (await caches.open(name)).match('index.html');
      return r ? r.text() : '';
    }, 'baize-' + build2);
    check(newIndex.includes(marker), 'the new cache holds the new build\'s page');
    // From it, with the network off again.
    await cdp.send('Network.clearBrowserCache');
    await networkOff(page);
    const again = await page.reload().then(() => firstFrame(page)).then(() => true, () => false);
    const html = again ? await page.evaluate(() => document.documentElement.outerHTML) : '';
    check(again && html.includes(marker), 'offline, the page is the new build\'s, from its cache');
    await networkOn(page);
  } finally {
    await browser.close().catch(() => {});
    server.proc.kill();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log('offline figures ' + JSON.stringify(figures));
  finish('offline', 'offline level: every check passed');
}

main().catch(failed);
