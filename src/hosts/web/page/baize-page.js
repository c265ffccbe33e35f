// SPDX-License-Identifier: MIT
// The page's side of the web host: the canvas, the page's clock, keys and mouse, Web Audio,
// drive C: in IndexedDB, one table per site, and the SCORES download and upload. The program
// (baize-web.js) calls in through the functions of Module.baizeHost.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const notice = document.getElementById('notice');
  const params = new URLSearchParams(location.search);

  // What the start waits for, begun by the page's first script (index.html).
  const { wasmModule, driveDb, driveLock, drive, dataSet } = window.baizeEarly;

  // Input records for the host: kind, three values, and the time the page saw the event.
  const Kind = {
    keyDown: 1, keyUp: 2, move: 3, buttonDown: 4, buttonUp: 5, focusLost: 6, quit: 7,
    saveNow: 8, resized: 9, audioStarted: 10, pointerLeft: 11, touchDown: 12, touchMove: 13,
    touchUp: 14, touchCancel: 15, pageKey: 16,
  };

  // KeyboardEvent.code to the set-1 scan code of the key in that place (0x100: a grey key).
  const scanCodes = {
    Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
    Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0a, Digit0: 0x0b, Minus: 0x0c,
    Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
    KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1a,
    BracketRight: 0x1b, Enter: 0x1c, ControlLeft: 0x1d, KeyA: 0x1e, KeyS: 0x1f, KeyD: 0x20,
    KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
    Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2a, Backslash: 0x2b, IntlBackslash: 0x2b,
    KeyZ: 0x2c, KeyX: 0x2d, KeyC: 0x2e, KeyV: 0x2f, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32,
    Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37,
    AltLeft: 0x38, Space: 0x39, CapsLock: 0x3a, F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e,
    F5: 0x3f, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45,
    ScrollLock: 0x46, Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4a,
    Numpad4: 0x4b, Numpad5: 0x4c, Numpad6: 0x4d, NumpadAdd: 0x4e, Numpad1: 0x4f, Numpad2: 0x50,
    Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53, F11: 0x57,
    ControlRight: 0x11d, AltRight: 0x138, NumpadEnter: 0x11c, NumpadDivide: 0x135,
    ArrowUp: 0x148, ArrowDown: 0x150, ArrowLeft: 0x14b, ArrowRight: 0x14d, Home: 0x147,
    End: 0x14f, PageUp: 0x149, PageDown: 0x151, Insert: 0x152, Delete: 0x153,
  };

  const stats = {
    loadedMs: 0, presents: [], frames: 0, latencies: [], handlerLatencies: [], chunks: 0, lateChunks: 0,
    syncs: 0, ended: null, wakes: 0,
  };

  const host = {
    canvas, events: [], stats, waking: null, timer: 0, hiddenSince: 0, hiddenTotal: 0,
    audioCtx: null, audioPlace: { frame: null, frameUs: 0, drift: 0 }, syncing: false, syncAgain: false,
  };
  window.baizeStats = stats;

  // --- Time: the page's clock, stopped while the page is hidden --------------------------------
  host.nowMs = function () {
    if (!stats.programStartMs) stats.programStartMs = performance.now();
    const t = host.hiddenSince ? host.hiddenSince : performance.now();
    return t - host.hiddenTotal;
  };

  // --- Waiting: the program sleeps until an input record, its timeout or (for a zero
  // timeout) the page's next turn. A message channel gives that turn without the delay
  // browsers add to nested zero timeouts.
  const channel = new MessageChannel();
  channel.port1.onmessage = () => wake();
  function wake() {
    const w = host.waking;
    if (!w) return;
    host.waking = null;
    stats.wakes++;
    if (host.timer) clearTimeout(host.timer);
    host.timer = 0;
    w();
  }
  host.wait = function (timeoutMs, wakeUp) {
    if (host.replacingScores) return;  // the page starts again with another player
    if (host.flushing && performance.now() < host.flushing) {
      // The page is going: the program runs on within this task until its save is made.
      wakeUp();
      return;
    }
    host.flushing = 0;
    host.waking = wakeUp;
    idleAudio();
    if (host.events.length || timeoutMs <= 0) {
      channel.port2.postMessage(0);
    } else if (!host.hiddenSince) {
      host.timer = setTimeout(wake, timeoutMs);
    }  // hidden: only an input record or the page coming back wakes it
  };
  // `at`: when the event happened (its timeStamp), for the input-to-program figure.
  function push(kind, a, b, c, at) {
    const now = performance.now();
    host.events.push([kind, a | 0, b | 0, c | 0, at === undefined ? now : at, now]);
    if (host.waking) wake();
  }
  host.noteTaken = function (e) {
    if (e[0] <= Kind.buttonUp) {
      // From the event's time stamp, and from the moment the page's handler saw it.
      const now = performance.now();
      stats.latencies.push(now - e[4]);
      stats.handlerLatencies.push(now - e[5]);
      if (stats.latencies.length > 1000) stats.latencies.shift();
      if (stats.handlerLatencies.length > 1000) stats.handlerLatencies.shift();
    }
  };

  // --- Video -------------------------------------------------------------------------------
  const frame = document.createElement('canvas');
  const inter = document.createElement('canvas');
  const ctx = canvas.getContext('2d', { alpha: false });
  function fitCanvas() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      push(Kind.resized, w, h, Math.round(dpr * 1000));
    }
  }
  new ResizeObserver(fitCanvas).observe(canvas);
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  host.present = function (pixels, w, h, dx, dy, dw, dh, iw, ih) {
    host.layout = { dx, dy, dw, dh, w, h };
    if (frame.width !== w || frame.height !== h) {
      frame.width = w;
      frame.height = h;
    }
    // One ImageData for each frame size, filled anew (no garbage of a frame's size a frame).
    if (!host.image || host.image.width !== w || host.image.height !== h) {
      host.image = new ImageData(w, h);
    }
    host.image.data.set(pixels);
    frame.getContext('2d').putImageData(host.image, 0, 0);
    // The borders round the picture are black: filled again only when the picture moved or the
    // canvas changed size (which clears it).
    const place = [canvas.width, canvas.height, dx, dy, dw, dh].join();
    if (place !== host.filledFor) {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      host.filledFor = place;
    }
    if (iw === dw && ih === dh) {
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(frame, dx, dy, dw, dh);
    } else {
      // Nearest-neighbour to a whole multiple, then a smooth stretch of what remains.
      if (inter.width !== iw || inter.height !== ih) {
        inter.width = iw;
        inter.height = ih;
      }
      const ictx = inter.getContext('2d');
      ictx.imageSmoothingEnabled = false;
      ictx.drawImage(frame, 0, 0, iw, ih);
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(inter, dx, dy, dw, dh);
    }
    const shownMs = performance.now();
    if (stats.frames === 1) setTimeout(showBar, 0);
    stats.frames++;
    // The first frames' times and a cheap digest of each, so a test can tell when the picture
    // it finds at rest was first shown.
    if (stats.presents.length < 300) {
      let digest = 0;
      for (let i = 0; i < pixels.length; i += 7) digest = (digest * 31 + pixels[i]) | 0;
      stats.presents.push([shownMs, digest]);
    }
  };
  host.pointerHidden = function (hidden) {
    canvas.classList.toggle('no-pointer', hidden);
  };

  // --- The spoken table --------------------------------------------------------------------
  // Each sentence the program says (web_speech.cpp) goes into a live region beside the canvas:
  // the log keeps the last few in turn, the alert holds a box's text until the next box.
  const said = document.getElementById('said');
  const saidNow = document.getElementById('said-now');
  const kSaidKept = 12;
  host.say = function (text, assertive) {
    if (assertive) {
      saidNow.textContent = text;
      return;
    }
    const line = document.createElement('p');
    line.textContent = text;
    said.appendChild(line);
    while (said.childElementCount > kSaidKept) said.firstElementChild.remove();
  };

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().then(() => {
        // In fullscreen a page may take the keys the browser keeps otherwise (Ctrl+W, ...).
        if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
      }).catch(() => {});
    }
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // --- Input -------------------------------------------------------------------------------
  function startAudio() {
    if (host.audioCtx) {
      if (host.audioCtx.state === 'suspended') host.audioCtx.resume();
      return;
    }
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    try {
      host.audioCtx = new AC({ latencyHint: audioLatencyHintS, sampleRate: 44100 });
    } catch (e) {
      host.audioCtx = new AC();
    }
    stats.audioContext = host.audioCtx;
    startWorklet(host.audioCtx);
    push(Kind.audioStarted, 0, 0, 0);
  }
  // Keys typed into the page's own controls are theirs.
  const formKey = (e) => /^(INPUT|SELECT|TEXTAREA|BUTTON|A)$/.test(e.target.tagName || '');
  // A letter typed without Ctrl, Alt or Meta follows the player's layout (KeyboardEvent.key):
  // it is sent as the key that gives that letter on the PC keyboard, so the menu's letters and
  // the name question read what the key shows (A on an AZERTY keyboard's KeyQ). Every other
  // key keeps its place (KeyboardEvent.code): digits, the table's pointer keys, Ctrl+letter.
  // A key's release goes out as the code its press was sent as.
  const sentAs = {};
  function scanFor(e) {
    if (!e.ctrlKey && !e.altKey && !e.metaKey && e.key && e.key.length === 1 &&
        /^[a-zA-Z]$/.test(e.key)) {
      return scanCodes['Key' + e.key.toUpperCase()];
    }
    return scanCodes[e.code];
  }
  window.addEventListener('keydown', (e) => {
    if (formKey(e)) return;
    // Tab is the menu's own: F6 (no key of the game) lets the focus go to the page's buttons,
    // from where Tab and Shift+Tab go on as in any page (docs/web.md, "Keys").
    if (e.code === 'F6' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      document.getElementById('fullscreen').focus();
      return;
    }
    // F7, F8 and F9 are the page's sound keys (no keys of the game): volume down, up, mute.
    if ((e.code === 'F7' || e.code === 'F8' || e.code === 'F9') && !e.ctrlKey && !e.altKey &&
        !e.metaKey) {
      e.preventDefault();
      if (!(e.repeat && e.code === 'F9')) soundKey(e.code);
      return;
    }
    startAudio();
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    const scan = scanFor(e);
    if (scan === undefined) return;
    e.preventDefault();  // the table's keys, Ctrl ones too, are the program's
    const lock = scan === 0x3a || scan === 0x45 || scan === 0x46;
    if (e.repeat && lock) return;
    sentAs[e.code] = scan;
    push(Kind.keyDown, scan, 0, 0, e.timeStamp);
  });
  window.addEventListener('keyup', (e) => {
    if (formKey(e)) return;
    const scan = sentAs[e.code] !== undefined ? sentAs[e.code] : scanCodes[e.code];
    delete sentAs[e.code];
    if (scan === undefined) return;
    e.preventDefault();
    push(Kind.keyUp, scan, 0, 0, e.timeStamp);
  });
  function position(e) {
    const r = canvas.getBoundingClientRect();
    const sx = canvas.width / Math.max(1, r.width), sy = canvas.height / Math.max(1, r.height);
    return [Math.round((e.clientX - r.left) * sx * 16), Math.round((e.clientY - r.top) * sy * 16)];
  }
  // The buttons held are read from `buttons` on every pointer event: a second button pressed
  // while one is held comes as a pointermove, not a pointerdown, and a release as well. The
  // page's bits (1 left, 2 right, 4 middle) are the host's. A cancelled or lost pointer lets go.
  host.held = 0;
  function followButtons(e, buttons) {
    const [x, y] = position(e);
    const now = buttons & 7;
    for (const bit of [1, 2, 4]) {
      if ((host.held & bit) && !(now & bit)) push(Kind.buttonUp, bit, x, y, e.timeStamp);
    }
    for (const bit of [1, 2, 4]) {
      if (!(host.held & bit) && (now & bit)) push(Kind.buttonDown, bit, x, y, e.timeStamp);
    }
    if (now === host.held) push(Kind.move, x, y, 0, e.timeStamp);
    host.held = now;
  }
  function letGo(e) {
    if (host.held) followButtons(e, 0);
  }
  // A finger is no mouse: its pointer events go to the host's touch rule (taps, drags, long
  // presses; hosts/common/touch_gestures.h) as touch records.
  const isTouch = (e) => e.pointerType === 'touch';
  function touchRecord(kind, e) {
    const [x, y] = position(e);
    push(kind, e.pointerId, x, y, e.timeStamp);
  }
  canvas.addEventListener('pointermove', (e) => {
    if (isTouch(e)) touchRecord(Kind.touchMove, e); else followButtons(e, e.buttons);
  });
  canvas.addEventListener('pointerdown', (e) => {
    startAudio();
    canvas.focus();
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) { /* a pointer that is already gone */ }
    if (isTouch(e)) touchRecord(Kind.touchDown, e); else followButtons(e, e.buttons);
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', (e) => {
    if (isTouch(e)) touchRecord(Kind.touchUp, e); else followButtons(e, e.buttons);
    e.preventDefault();
  });
  canvas.addEventListener('pointercancel', (e) => {
    if (isTouch(e)) push(Kind.touchCancel, e.pointerId, 0, 0); else letGo(e);
  });
  canvas.addEventListener('lostpointercapture', (e) => {
    if (!isTouch(e)) letGo(e);  // a finger's capture ends with its pointerup
  });
  canvas.addEventListener('pointerleave', () => push(Kind.pointerLeft, 0, 0, 0));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Every held key and button is let go (the host's focusLost).
  function loseFocus() {
    host.held = 0;
    push(Kind.focusLost, 0, 0, 0);
  }
  window.addEventListener('blur', loseFocus);

  // --- Gamepads: navigator.getGamepads polled at every animation frame while a pad is
  // connected. Each button's change and each stick's move goes to the host as it is, by the
  // standard layout's indices; what they press is the host's table (hosts/common/pad_map.h).
  const PadKind = { button: 20, axis: 21, gone: 22 };
  const padsSeen = {};  // by the pad's index: the buttons held and the axes last sent
  let padPolling = false;
  // An axis that moved less than this (of 32767) since it was last sent is not sent again:
  // a stick at rest that trembles does not wake the program at every frame.
  const padAxisStep = 256;
  function pollPads() {
    const list = navigator.getGamepads ? Array.from(navigator.getGamepads() || []) : [];
    let any = false;
    for (const gp of list) {
      if (!gp || gp.connected === false) continue;
      any = true;
      const seen = padsSeen[gp.index] || (padsSeen[gp.index] = { buttons: [], axes: [] });
      gp.buttons.forEach((b, i) => {
        const down = typeof b === 'object' ? !!b.pressed : b > 0.5;
        if (down === !!seen.buttons[i]) return;
        seen.buttons[i] = down;
        push(PadKind.button, i, down ? 1 : 0, gp.index);
        if (down && host.helpKind !== 'pad' && helpShown()) showHelp('pad');
      });
      for (let i = 0; i < Math.min(4, gp.axes.length); i++) {
        const v = Math.round(Math.max(-1, Math.min(1, Number(gp.axes[i]) || 0)) * 32767);
        const last = seen.axes[i] || 0;
        if (v === last || (Math.abs(v - last) < padAxisStep && v !== 0)) continue;
        seen.axes[i] = v;
        push(PadKind.axis, i, v, gp.index);
      }
    }
    padPolling = any;
    if (any) requestAnimationFrame(pollPads);
  }
  function startPadPolling() {
    if (padPolling) return;
    padPolling = true;
    requestAnimationFrame(pollPads);
  }
  window.addEventListener('gamepadconnected', startPadPolling);
  window.addEventListener('gamepaddisconnected', (e) => {
    const index = e.gamepad ? e.gamepad.index : -1;
    delete padsSeen[index];
    push(PadKind.gone, 0, 0, index);
  });
  // A pad already connected when the page loads (a reload) is polled from the start.
  if (navigator.getGamepads && Array.from(navigator.getGamepads() || []).some((g) => g)) startPadPolling();

  // The page is hidden or going: the drive as it is goes into the mirror at once, and the
  // program is asked to save and run on within this same task (at most 250 ms) until it has:
  // a turn whose result is drawn is settled first. A page being unloaded gets no later task.
  function saveBeforeGoing() {
    if (host.replacingScores || stats.ended !== null) return;
    host.mirror();
    host.flushing = performance.now() + 250;
    push(Kind.saveNow, 0, 0, 0);
  }
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      loseFocus();
      host.hiddenSince = performance.now();
      saveBeforeGoing();
    } else if (host.hiddenSince) {
      host.hiddenTotal += performance.now() - host.hiddenSince;
      host.hiddenSince = 0;
      host.audioPlace.frame = null;
      if (host.waking) wake();
    }
  });
  window.addEventListener('pagehide', saveBeforeGoing);

  // --- Sound: chunks of the speaker a little behind machine time -----------------------------
  // The chunks go to an AudioWorklet, which plays each from the context's frame the page gave
  // it; until the worklet is ready (or where there is none) each chunk is a buffer source.
  // A chunk is posted once machine time has passed its end (at the page's next turn), so each
  // is played audioLeadS after its machine time: enough for the chunk (2.9 ms), the page's
  // turn coming late and the message reaching the worklet.
  const audioLeadS = 0.015;
  // The context is asked for its shortest buffer (one render quantum, 128 frames): 'interactive'
  // leaves Chromium at 10 ms of its own and 32 ms more at the output.
  const audioLatencyHintS = 128 / 44100;
  // The context's clock and the page's run a little apart (up to a few tenths of a percent):
  // the chunks follow the context's by at most one frame a chunk, unheard, once the two have
  // stood apart by more than this many frames on average over the last 32 chunks or so (the
  // context's time moves in steps of 128 frames, so one chunk's distance says little).
  const audioFollowFrames = 24;
  // The player's volume (F7 down, F8 up, in steps of 10 %) and mute (F9): a gain node between
  // the speaker and the speakers. While muted no chunk is played and the audio context is
  // suspended; the volume is kept in OPTIONS on drive C: ("volume=N"), as the desktop does.
  host.volume = 100;
  host.muted = false;
  function soundGain() {
    return host.muted ? 0 : host.volume / 100;
  }
  function applySound() {
    if (host.gainNode) host.gainNode.gain.value = soundGain();
    const ac = host.audioCtx;
    if (host.muted && ac && ac.state === 'running') ac.suspend();
  }
  function readVolume() {
    try {
      const text = new TextDecoder().decode(Module.FS.readFile('/c/OPTIONS'));
      let volume = null;
      for (const line of text.split('\n')) {
        const m = /^volume=(\d{1,3})\r?$/.exec(line);
        if (m && Number(m[1]) <= 100) volume = Number(m[1]);
      }
      if (volume !== null) host.volume = volume;
    } catch (e) {
      // no OPTIONS yet: full volume
    }
  }
  function writeVolume() {
    const FS = Module.FS;
    let lines = [];
    try {
      lines = new TextDecoder().decode(FS.readFile('/c/OPTIONS')).split('\n').filter((l) => l !== '');
    } catch (e) {
      lines = [];
    }
    // The volume's line replaced where it was (or added at the end); every other line kept.
    const line = 'volume=' + host.volume;
    let placed = false;
    lines = lines.flatMap((l) => {
      if (!l.replace(/\r$/, '').startsWith('volume=')) return [l];
      if (placed) return [];
      placed = true;
      return [line];
    });
    if (!placed) lines.push(line);
    FS.writeFile('/c/OPTIONS', lines.join('\n') + '\n');
    if (host.syncStorage) host.syncStorage();
  }
  function soundKey(code) {
    if (code === 'F9') {
      host.muted = !host.muted;
    } else {
      host.volume = Math.max(0, Math.min(100, host.volume + (code === 'F8' ? 10 : -10)));
      host.muted = false;
    }
    applySound();
    if (host.driveReady) writeVolume();
    stats.volume = host.volume;
    stats.muted = host.muted;
    const said = host.muted ? 'Sound muted (F9).' : 'Volume ' + host.volume + '%.';
    statusLine.textContent = said;
    clearTimeout(host.soundSaidTimer);
    host.soundSaidTimer = setTimeout(() => {
      if (statusLine.textContent === said) showHelp();
    }, 3000);
  }
  function speakerOut(ac) {
    if (!host.gainNode) {
      host.gainNode = ac.createGain();
      host.gainNode.gain.value = soundGain();
      host.gainNode.connect(ac.destination);
    }
    return host.gainNode;
  }
  const workletSource = `
    class BaizeSpeaker extends AudioWorkletProcessor {
      constructor() {
        super();
        this.chunks = [];
        this.loud = 0;
        this.port.onmessage = (e) => {
          const c = e.data;
          // Arrived after its first frame was due: the part still to come is played.
          if (c.frame < currentFrame) this.port.postMessage({ late: currentFrame - c.frame });
          this.chunks.push(c);
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        const end = currentFrame + out.length;
        out.fill(0);
        let loud = 0;
        while (this.chunks.length && this.chunks[0].frame + this.chunks[0].data.length <= currentFrame) {
          this.chunks.shift();
        }
        for (const c of this.chunks) {
          if (c.frame >= end) break;
          const from = Math.max(c.frame, currentFrame), to = Math.min(c.frame + c.data.length, end);
          for (let f = from; f < to; f++) {
            const v = c.data[f - c.frame];
            out[f - currentFrame] = v;
            if (v > 1000 / 32768 || v < -1000 / 32768) loud++;
          }
        }
        if (loud) {
          this.loud += loud;
          this.port.postMessage({ loud: this.loud });
        }
        return true;
      }
    }
    registerProcessor('baize-speaker', BaizeSpeaker);`;
  function startWorklet(ac) {
    if (!ac.audioWorklet || typeof AudioWorkletNode === 'undefined') return;
    const url = URL.createObjectURL(new Blob([workletSource], { type: 'text/javascript' }));
    ac.audioWorklet.addModule(url).then(() => {
      const node = new AudioWorkletNode(ac, 'baize-speaker',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
      node.port.onmessage = (e) => {
        if (e.data.late !== undefined) {
          stats.lateChunks++;
          stats.lateInWorklet++;
        }
        if (e.data.loud !== undefined) stats.playedLoudFrames = e.data.loud;
      };
      node.connect(speakerOut(ac));
      host.audioNode = node;
      host.audioPlace.frame = null;
      stats.audioWorklet = true;
    }).catch(() => {});
  }
  stats.playedLoudFrames = 0;
  stats.audioWorklet = false;
  stats.lateInWorklet = 0;
  stats.postedLoudSamples = 0;
  stats.audioLagsMs = [];
  stats.audioFollowed = 0;  // chunks a sample longer or shorter, to follow the context's clock
  stats.postDelaysMs = [];
  // A running audio context costs the browser a little all the time: it is suspended after a
  // while without sound and resumed by the next chunk.
  function idleAudio() {
    const ac = host.audioCtx;
    if (ac && ac.state === 'running' && ac.currentTime > host.audioEnd + 2) ac.suspend();
  }
  host.audioEnd = 0;
  // Where a chunk of `length` samples from machine time startUs, posted at machine time nowUs,
  // is played, the context's next frame to render being nowFrame: { frame, follow, late }.
  // follow is 1 when the chunk is to play a sample longer (its first sample twice), -1 a sample
  // shorter (its first left out), so that the chunks follow the context's clock; late, that the
  // chunk would have started before nowFrame. `place` keeps where the last chunk ended and how
  // far the chunks stand from their wanted frame on average ({ frame: null } before a sound).
  function placeChunk(place, startUs, nowUs, nowFrame, rate, length) {
    // Machine time now is the context's time now: the frame audioLeadS after the chunk's own
    // machine time.
    const want = nowFrame + ((startUs - nowUs) / 1e6 + audioLeadS) * rate;
    // The chunks after the first of a sound follow it frame for frame (and a sound after a
    // silence at the same offset), so that nothing is cut or doubled.
    let frame = place.frame === null ? null :
      place.frame + Math.round((startUs - place.frameUs) * rate / 1e6);
    let follow = 0;
    const late = frame !== null && frame < nowFrame;
    if (frame === null || late || frame > want + 0.5 * rate) {
      // A sound's first chunk, one that would start late (the page was held up) or one far
      // ahead: placed at its wanted frame, or from now when even that has passed.
      frame = Math.max(Math.round(want), Math.ceil(nowFrame));
      place.drift = 0;
    } else {
      place.drift += (want - frame - place.drift) / 32;
      if (place.drift > audioFollowFrames) follow = 1;
      else if (place.drift < -audioFollowFrames) follow = -1;
      place.drift -= follow;
    }
    place.frame = frame + length + follow;
    place.frameUs = startUs + length * 1e6 / rate;
    return { frame, follow, late };
  }
  window.baizePlaceChunk = placeChunk;  // for the browser level
  host.audio = function (samples, startUs, nowUs) {
    const ac = host.audioCtx;
    if (!ac || ac.state === 'closed') return;
    if (host.muted) {  // nothing to play: the context stays suspended
      stats.mutedChunks = (stats.mutedChunks || 0) + 1;
      return;
    }
    if (ac.state === 'suspended') {
      ac.resume();
      host.audioPlace.frame = null;
    }
    stats.chunks++;
    // (One sample before the chunk, for a chunk that plays its first sample twice.)
    let data = new Float32Array(samples.length + 1);
    for (let i = 0; i < samples.length; i++) {
      data[i + 1] = samples[i] / 32768;
      if (samples[i] > 1000 || samples[i] < -1000) stats.postedLoudSamples++;
    }
    const rate = ac.sampleRate;
    const startS = startUs / 1e6, nowS = nowUs / 1e6;
    stats.postDelaysMs.push((nowS - startS) * 1000);
    if (stats.postDelaysMs.length > 4000) stats.postDelaysMs.splice(0, 2000);
    const nowFrame = ac.currentTime * rate;
    const { frame, follow, late } =
      placeChunk(host.audioPlace, startUs, nowUs, nowFrame, rate, samples.length);
    if (late) stats.lateChunks++;
    if (follow) stats.audioFollowed++;
    data[0] = data[1];
    data = data.subarray(1 - follow);
    // The page's own lag for the chunk's first sample: from its machine time to the context
    // time it is played at.
    stats.audioLagsMs.push((nowS - startS + (frame - nowFrame) / rate) * 1000);
    if (stats.audioLagsMs.length > 4000) stats.audioLagsMs.splice(0, 2000);
    const at = frame / rate;
    if (host.audioNode) {
      host.audioNode.port.postMessage({ frame, data }, [data.buffer]);
    } else {
      const buffer = ac.createBuffer(1, data.length, 44100);
      buffer.getChannelData(0).set(data);
      const node = ac.createBufferSource();
      node.buffer = buffer;
      node.connect(speakerOut(ac));
      node.start(at);
    }
    host.audioEnd = at + data.length / rate;
  };

  // --- Storage: drive C: in IndexedDB, mirrored in localStorage ---------------------------
  // IndexedDB is written in the background (FS.syncfs): a page that is reloaded, closed or
  // crashes meanwhile keeps the copy before. So every write of the drive also puts the player's
  // files (SCORES, HISTORY) in a synchronous mirror, localStorage[mirrorKey] =
  // {"seq": N, "files": {"SCORES": base64, "HISTORY": base64}}, in the same task as the
  // program's write, and writes N into the drive as /c/.mirror-seq before the background sync.
  // At the start the drive read back from IndexedDB holds the N of the last sync that
  // completed: a mirror with a higher N is newer, and its files replace the drive's.
  const mirrorKey = 'baize-drive-c-mirror';
  const idbDelayMs = Number(params.get('idbDelay')) || 0;
  const seqFile = '/c/.mirror-seq';
  const mirrored = ['SCORES', 'HISTORY'];
  host.seq = 0;
  const toBase64 = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  host.mirror = function () {
    const FS = Module.FS;
    if (!host.driveReady || host.replacingScores) return;
    const files = {};
    for (const name of mirrored) {
      try {
        files[name] = toBase64(FS.readFile('/c/' + name));
      } catch (e) { /* not there */ }
    }
    const text = JSON.stringify(files);
    if (text === host.mirroredText) return;  // nothing new since the last mirror
    host.seq++;
    try {
      FS.writeFile(seqFile, String(host.seq));
    } catch (e) { /* the sync below reports a drive that cannot be written */ }
    const store = (f) => localStorage.setItem(mirrorKey, JSON.stringify({ seq: host.seq, files: f }));
    try {
      store(files);
    } catch (e) {
      // Over the site's quota (a long HISTORY): the bankroll at least.
      try {
        store(files.SCORES ? { SCORES: files.SCORES } : {});
      } catch (e2) { /* no localStorage: IndexedDB alone */ }
    }
    host.mirroredText = text;
    stats.mirrors = (stats.mirrors || 0) + 1;
  };
  // After IndexedDB was read back: the mirror's files when it is newer (the rule above).
  function reconcileMirror() {
    const FS = Module.FS;
    let driveSeq = 0;
    try {
      driveSeq = Number(new TextDecoder().decode(FS.readFile(seqFile))) || 0;
    } catch (e) { /* a drive from before the mirror, or a new one */ }
    let m = null;
    try {
      // Read with the drive's records while the page loaded, or now.
      const text = host.earlyMirror !== undefined ? host.earlyMirror : localStorage.getItem(mirrorKey);
      m = JSON.parse(text || 'null');
    } catch (e) { /* none, or not readable */ }
    host.seq = Math.max(driveSeq, m && m.seq ? m.seq : 0);
    stats.reconciled = 'drive';
    if (!m || !(m.seq > driveSeq)) return;
    for (const [name, b64] of Object.entries(m.files || {})) {
      if (mirrored.includes(name)) FS.writeFile('/c/' + name, fromBase64(b64));
    }
    FS.writeFile(seqFile, String(m.seq));
    stats.reconciled = 'mirror';
  }
  host.syncStorage = function () {
    if (host.replacingScores) return;  // the page starts again with the file put in its place
    // Before the drive is read, the drive in memory is empty: writing it would empty the
    // browser's copy. (The program waits for the drive before it looks at it.)
    if (!host.driveReady) return;
    host.mirror();
    if (host.flushing) {
      host.flushing = 0;  // the save the page asked for is made: the program may sleep again
      stats.flushedSaves = (stats.flushedSaves || 0) + 1;
    }
    if (host.syncing) {
      host.syncAgain = true;
      return;
    }
    host.syncing = true;
    const sync = () => Module.FS.syncfs(false, (err) => {
      host.syncing = false;
      stats.syncs++;
      if (err) statusLine.textContent = 'Your progress could not be saved in this browser: ' + err;
      if (host.syncAgain) {
        host.syncAgain = false;
        host.syncStorage();
      }
    });
    // ?idbDelay=MS (for tests): IndexedDB as slow as a busy browser's, so that only the
    // mirror can keep what was settled just before the page goes.
    if (idbDelayMs > 0) setTimeout(sync, idbDelayMs); else sync();
  };
  // --- The player's file in and out (menu/player_bundle.h: SCORES and HISTORY as one file) ---
  const refusedText = 'Another tab of this site holds the player: download or upload there.';
  const text = () => Module.UTF8ToString(Module._baize_web_text());
  document.getElementById('download').addEventListener('click', () => {
    if (host.refused) {
      statusLine.textContent = refusedText;
      return;
    }
    if (!host.driveReady) return;
    const n = Module._baize_web_export_player();
    if (n < 0) {
      statusLine.textContent = 'Nothing to download yet: ' + text() + '. Start a player first.';
      return;
    }
    const bytes = Module.HEAPU8.slice(Module._baize_web_out(), Module._baize_web_out() + n);
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    a.download = 'baize-player.bzp';
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  });
  const uploadInput = document.getElementById('upload');
  document.getElementById('upload-button').addEventListener('click', () => {
    if (host.refused) {
      statusLine.textContent = refusedText;
      return;
    }
    uploadInput.value = '';
    uploadInput.click();
  });
  const describe = (fields) => (fields[0] || '(no name)') + ' with $' + Number(fields[1]).toLocaleString('en-US');
  uploadInput.addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (!file) return;
    if (host.refused) {
      statusLine.textContent = refusedText;
      return;
    }
    if (!host.driveReady) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    uploadInput.value = '';  // the same file chosen again is a new choice
    const buf = Module._baize_web_buffer(bytes.length);
    Module.HEAPU8.set(bytes, buf);
    if (!Module._baize_web_offer_player(buf, bytes.length)) {
      statusLine.textContent = file.name + ' is not a player file: ' + text() + '. Nothing was changed.';
      return;
    }
    const offered = text().split('\t');
    let now = null;
    const m = Module._baize_web_export_player();
    if (m >= 0) {
      const b = Module._baize_web_buffer(m);
      Module.HEAPU8.copyWithin(b, Module._baize_web_out(), Module._baize_web_out() + m);
      if (Module._baize_web_offer_player(b, m)) now = text().split('\t');
      const again = Module._baize_web_buffer(bytes.length);
      Module.HEAPU8.set(bytes, again);
      Module._baize_web_offer_player(again, bytes.length);
    }
    const question = 'Replace ' + (now ? 'the player ' + describe(now) : 'the player') + ' with ' +
      describe(offered) + (offered[2] === '-1' ? ' (a SCORES file: the career starts again)' : '') + '?';
    if (!window.confirm(question)) {
      statusLine.textContent = 'Nothing was changed.';
      return;
    }
    if (Module._baize_web_import_offered() !== 0) {
      statusLine.textContent = 'The player was not replaced: ' + text();
      return;
    }
    // The menu reads the file when it starts: the page starts again with it, and the program
    // running now must not save over it on the way out.
    host.mirror();
    host.replacingScores = true;
    // The program sleeps from here on (it is asleep now: this is the page's turn), so nothing
    // it would write can reach the drive before the page starts again.
    host.waking = null;
    if (host.timer) clearTimeout(host.timer);
    Module.FS.syncfs(false, () => location.reload());
  });

  host.ended = function (status) {
    stats.ended = status;
    // The program is over: the page leaves fullscreen and gives the keyboard back.
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    host.syncStorage();
    showNotice((status === 0 ? 'Goodbye.' : 'Baize ended with status ' + status + '.') +
               ' <button type="button" onclick="location.reload()">Play again</button>');
  };
  function showNotice(html) {
    notice.innerHTML = html;
    notice.hidden = false;
    showBar();
  }
  // The bar beside the picture, its text left out while the page starts (baize-page.css): shown
  // after the program's second frame (the first after the drive is in: the menu), with a
  // notice, or after a second, whichever comes first.
  function showBar() {
    document.body.classList.remove('starting');
  }
  setTimeout(showBar, 1000);

  // --- Starting ----------------------------------------------------------------------------
  window.Module = {
    baizeHost: host,
    noInitialRun: true,
    instantiateWasm: (imports, receive) => {
      wasmModule.then((m) => WebAssembly.instantiate(m, imports).then((i) => receive(i, m)))
        .catch(loadFailed);
      return {};
    },
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    onRuntimeInitialized: () => {
      stats.loadedMs = performance.now();
      host.filesLoaded = true;
      if (host.driveHeld) start();
    },
  };
  function loadFailed(e) {
    statusLine.textContent = 'The game could not be loaded.';
    showNotice('The game could not be loaded (' + String(e.message || e) + '). Check the ' +
               'connection, then <button type="button" onclick="location.reload()">try ' +
               'again</button>.');
  }
  // The data set's bundle as [name, bytes] pairs: a line of JSON, [[name, size], ...], then the
  // files' bytes in that order (web_data.cmake).
  function unbundle(buffer) {
    const all = new Uint8Array(buffer);
    const end = all.indexOf(10);
    if (end < 0) throw new Error('the data set is damaged');
    const index = JSON.parse(new TextDecoder().decode(all.subarray(0, end)));
    const files = [];
    let at = end + 1;
    for (const [name, size] of index) {
      if (!/^[A-Z0-9.]+$/.test(name) || at + size > all.length) throw new Error('the data set is damaged');
      files.push([name, all.slice(at, at + size)]);
      at += size;
    }
    return files;
  }
  // The program starts once the drive's lock is held and the module is in (start, below).
  holdDriveThen(() => {
    host.driveHeld = true;
    if (host.filesLoaded) start();
  });

  // --- Offline: the service worker of build-web/site (docs/web.md, "Offline") ----------------
  // A new build's worker takes over only when this page has all of its own files (the module
  // and the data set are in, above), so that no page is made of two builds' files.
  function offerUpdate() {
    const reg = host.workerRegistration;
    if (reg && reg.waiting && host.filesLoaded) reg.waiting.postMessage('activate');
  }
  // The worker is registered once the page's own files are in (and the drive is read, after
  // the first frame): its install then revalidates what the browser's cache holds (304, no
  // body) instead of fetching the files a second time while the page's own requests are still
  // under way.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    // build-web/bin has no worker: the registration fails and the page plays from the network.
    navigator.serviceWorker.register('baize-sw.js').then((reg) => {
      host.workerRegistration = reg;
      reg.addEventListener('updatefound', () => {
        const w = reg.installing;
        if (w) w.addEventListener('statechange', () => { if (w.state === 'installed') offerUpdate(); });
      });
      offerUpdate();
    }).catch(() => {});
  }

  // One page of this site plays at a time, as one table per disk.
  function holdDriveThen(go) {
    const refuse = () => {
      host.refused = true;
      statusLine.textContent = 'Baize is already open in another tab of this site.';
      showNotice('Baize is already open in another tab or window of this site, on the same ' +
                 'player disk. Close it there, then <button type="button" ' +
                 'onclick="location.reload()">try again</button>.');
    };
    if (driveLock) {
      driveLock.then((held) => (held ? go() : refuse()));
      return;
    }
    // Without Web Locks: ask the other pages on a broadcast channel whether one plays.
    const bc = new BroadcastChannel('baize-drive-c');
    let taken = false;
    bc.onmessage = (m) => {
      if (m.data === 'who') bc.postMessage('me');
      if (m.data === 'me') taken = true;
    };
    bc.postMessage('who');
    setTimeout(() => (taken ? refuse() : go()), 200);
  }

  // The lock is held and the module is in: the program starts, and drive C: is read from the
  // browser's storage meanwhile; the program waits for it after its first frame (web_host.cpp).
  function start() {
    const FS = Module.FS;
    stats.driveAskedMs = performance.now();  // the drive's read starts
    FS.mkdir('/c');
    FS.mount(Module.IDBFS, {}, '/c');
    Module.baizeStart();
    const data = dataSet.then(unbundle).catch((e) => (e instanceof Error ? e : new Error(e)));
    Promise.all([driveDb, driveLock ? drive : null, data]).then(([db, early, files]) => {
      if (files instanceof Error) {
        loadFailed(files);
        return;
      }
      host.dataFiles = files;
      const IDBFS = Module.IDBFS;
      if (!db || db.version !== IDBFS.DB_VERSION) {
        FS.syncfs(true, driveRead);
        return;
      }
      if (!IDBFS.dbs['/c']) IDBFS.dbs['/c'] = db;
      if (!early) {
        FS.syncfs(true, driveRead);
        return;
      }
      // IDBFS's own read, from the records read while the page loaded: the drive is new and
      // empty, so every record is written, in path order (a folder before what it holds), by
      // IDBFS's own writer.
      host.earlyMirror = early.mirror;
      const records = early.records.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
      let error = null;
      for (const [path, entry] of records) {
        IDBFS.storeLocalEntry(path, entry, (e) => { error = error || e; });
      }
      driveRead(error);
    });
  }
  function driveRead(err) {
    const FS = Module.FS;
    stats.driveReadMs = performance.now();
    if (err) statusLine.textContent = 'This browser keeps no storage for the page; ' +
                                      'your bankroll will not be kept.';
    // The data files are the page's own: refreshed at every start, never the player's SCORES.
    for (const [name, bytes] of host.dataFiles) FS.writeFile('/c/' + name, bytes);
    FS.writeFile('/c/TITLE.EXE', '#!\n');
    reconcileMirror();
    readVolume();
    stats.volume = host.volume;
    host.driveReady = true;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    wake();  // the program waits for the drive
    // The page's own work, after the program's first frame.
    showHelp();
    canvas.focus();
    registerWorker();
  }

  // One short line of help, for the input in use: a finger (a touch screen's coarse pointer)
  // or a mouse and keyboard; it changes when the other kind is used.
  function showHelp(kind) {
    host.helpKind = kind || host.helpKind ||
      (window.matchMedia && matchMedia('(pointer: coarse)').matches ? 'touch' : 'mouse');
    statusLine.textContent = host.helpKind === 'touch'
      ? 'Tap or drag chips with a finger.'
      : host.helpKind === 'pad'
        ? 'Pad: D-pad moves, A takes and puts down, B takes back, Y spins, LB help.'
        : 'F1: help. Both mouse buttons or Ctrl+Q leave the table. F6: to these buttons.';
  }
  // Whether the status line shows a help line (and no other message) just now.
  function helpShown() {
    return /^(Tap or drag chips|F1: help|Pad: )/.test(statusLine.textContent);
  }
  canvas.addEventListener('pointerdown', (e) => {
    const kind = e.pointerType === 'touch' ? 'touch' : 'mouse';
    if (host.helpKind !== kind && helpShown()) showHelp(kind);
  });

  // --- Touch: the table's buttons beside the picture, and a text field for typed answers ----
  // The page is in touch mode on a coarse pointer, or once a finger touched the canvas (a mouse
  // click takes it out again where the pointer is fine): body.touch lays the picture out as
  // large as 4:3 allows with the buttons in the band left over (baize-page.css). The buttons
  // shown follow what the program shows (host.context, PlayScreen of machine/play_context.h).
  const touchBar = document.getElementById('touchbar');
  const textField = document.getElementById('text-field');
  const coarse = () => !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);
  const screenNames = ['other', 'menu', 'menutext', 'table', 'box', 'question', 'history'];
  host.screen = 0;
  host.touchMode = coarse();
  let typed = '';  // what the text field has sent to the program's line
  function setTouchMode(on) {
    if (on === host.touchMode && document.body.classList.contains('touch') === on) return;
    host.touchMode = on;
    document.body.classList.toggle('touch', on);
    updateTouchUi();
  }
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch') setTouchMode(true);
    else if (e.pointerType === 'mouse' && !coarse()) setTouchMode(false);
  });
  // A question over the table (its own box: Enter or a click says Yes) or over the menu (Y).
  host.questionOverTable = false;
  host.context = function (screen, firstVisit) {
    if (screen === 5 && host.screen !== 5) host.questionOverTable = host.screen >= 3;
    host.screen = screen;
    updateTouchUi();
    // A first visit: the help line again (it names F1, and a finger has the Help button), in
    // case another message took its place.
    if (firstVisit) showHelp();
  };
  function updateTouchUi() {
    const name = screenNames[host.screen] || 'other';
    let any = false;
    for (const b of touchBar.querySelectorAll('button')) {
      const show = b.dataset.screens.split(' ').includes(name);
      b.hidden = !show;
      any = any || show;
    }
    touchBar.hidden = !host.touchMode || !any;
    const typing = host.touchMode && name === 'menutext';
    if (typing && textField.hidden) {
      textField.value = '';
      typed = '';
      textField.hidden = false;
      textField.focus();  // the phone's keyboard comes up (or at the field's first tap)
    } else if (!typing && !textField.hidden) {
      const had = document.activeElement === textField;
      textField.hidden = true;
      textField.value = '';
      if (had) canvas.focus();
    }
  }
  // One key as the keyboard sends it: "ctrl+0x1f" is Ctrl+S, "shift+0x1e" A.
  function pressKey(spec) {
    const parts = spec.split('+');
    const scan = Number(parts.pop());
    const mods = parts.map((m) => (m === 'ctrl' ? 0x1d : 0x2a));
    for (const m of mods) push(Kind.pageKey, Kind.keyDown, m, 0);
    push(Kind.pageKey, Kind.keyDown, scan, 0);
    push(Kind.pageKey, Kind.keyUp, scan, 0);
    for (const m of mods.reverse()) push(Kind.pageKey, Kind.keyUp, m, 0);
  }
  for (const b of touchBar.querySelectorAll('button')) {
    b.addEventListener('click', () => {
      startAudio();
      const overTable = host.screen === 5 && host.questionOverTable;
      pressKey(overTable && b.dataset.tableKeys ? b.dataset.tableKeys : b.dataset.keys);
      if (textField.hidden) canvas.focus();
    });
  }
  // The text field's characters go to the program as the keys of a PC keyboard that type them;
  // its line editor shows them. Only what the program's line takes stays in the field, so the
  // two agree and a Backspace takes back the same letter in both.
  const plainKeys = { '1234567890-=': 0x02, 'qwertyuiop[]': 0x10, "asdfghjkl;'`": 0x1e,
    'zxcvbnm,./': 0x2c };
  const shiftedKeys = { '!@#$%^&*()_+': 0x02, 'QWERTYUIOP{}': 0x10, 'ASDFGHJKL:"~': 0x1e,
    'ZXCVBNM<>?': 0x2c };
  function keyForChar(c) {
    if (c === ' ') return '0x39';
    if (c === '\\') return '0x2b';
    if (c === '|') return 'shift+0x2b';
    for (const [row, first] of Object.entries(plainKeys)) {
      if (row.includes(c)) return String(first + row.indexOf(c));
    }
    for (const [row, first] of Object.entries(shiftedKeys)) {
      if (row.includes(c)) return 'shift+' + (first + row.indexOf(c));
    }
    return null;
  }
  const nameLength = 16;  // the menu's name line (kPlayerNameSize)
  textField.maxLength = nameLength;
  textField.addEventListener('input', () => {
    let wanted = '';
    for (const c of textField.value) if (keyForChar(c) && wanted.length < nameLength) wanted += c;
    let same = 0;
    while (same < typed.length && same < wanted.length && typed[same] === wanted[same]) same++;
    for (let i = typed.length; i > same; i--) pressKey('0x0e');
    for (const c of wanted.slice(same)) pressKey(keyForChar(c));
    typed = wanted;
    if (textField.value !== wanted) textField.value = wanted;
  });
  textField.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === 'Escape') {
      e.preventDefault();
      pressKey(e.key === 'Enter' ? '0x1c' : '0x01');
    }
  });
  document.body.classList.toggle('touch', host.touchMode);

  // The title menu, which runs the table in the same program.
  Module.baizeStart = function () {
    const options = ['--drive', 'C=/c'];
    // A fixed time of day (?time=HH:MM:SS) gives the same table as a headless run of it.
    if (params.get('time')) options.push('--time-of-day', params.get('time'));
    // ?events=1: the game's events in /events.jsonl of the page's memory (for tests).
    if (params.get('events')) options.push('--events', '/events.jsonl');
    // ?nomouse=1: a machine without a mouse, the pointer moved by the keys (or a pad's D-pad)
    // and Enter taking and putting down a chip, as --no-mouse gives it on the desktop.
    if (params.get('nomouse')) options.push('--no-mouse');
    Module.callMain(options);
  };
  // The picture the program shows, before scaling and without the cursor.
  window.baizeFrame = function () {
    if (!Module.calledRun) return null;
    const dims = Module._malloc(8);
    const ptr = Module._baize_web_frame(dims, dims + 4);
    const w = Module.HEAP32[dims >> 2], h = Module.HEAP32[(dims >> 2) + 1];
    Module._free(dims);
    if (!ptr) return null;
    return { w, h, data: new Uint8Array(Module.HEAPU8.buffer, ptr, w * h * 4).slice() };
  };
})();

