// SPDX-License-Identifier: MIT
// The imports of the web host (src/hosts/web/web_imports.h). Each hands over to the page's
// side (Module.baizeHost, set up by baize-page.js); outside a page they do nothing.
mergeInto(LibraryManager.library, {
  baize_web_page: function() {
    return Module['baizeHost'] ? 1 : 0;
  },
  baize_web_now_ms: function() {
    return Module['baizeHost'] ? Module['baizeHost'].nowMs() : 0;
  },
  baize_web_take_events: function(out, max) {
    var h = Module['baizeHost'];
    if (!h) return 0;
    var n = 0;
    while (n < max && h.events.length) {
      var e = h.events.shift();
      for (var k = 0; k < 4; k++) HEAP32[(out >> 2) + 4 * n + k] = e[k] | 0;
      h.noteTaken(e);
      n++;
    }
    return n;
  },
  baize_web_wait: function(timeout_ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['baizeHost'].wait(timeout_ms, wakeUp);
    });
  },
  baize_web_present: function(rgba, w, h, dx, dy, dw, dh, iw, ih) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
    Module['baizeHost'].present(pixels, w, h, dx, dy, dw, dh, iw, ih);
  },
  baize_web_pointer_hidden: function(hidden) {
    Module['baizeHost'].pointerHidden(hidden !== 0);
  },
  baize_web_audio: function(samples, n, start_us, now_us) {
    Module['baizeHost'].audio(HEAP16.subarray(samples >> 1, (samples >> 1) + n), start_us, now_us);
  },
  baize_web_drive_ready: function() {
    return Module['baizeHost'] && Module['baizeHost'].driveReady ? 1 : 0;
  },
  baize_web_sync_storage: function() {
    Module['baizeHost'].syncStorage();
  },
  baize_web_program_ended: function(status) {
    if (Module['baizeHost']) Module['baizeHost'].ended(status);
  },
  baize_web_say: function(text, assertive) {
    if (Module['baizeHost'] && Module['baizeHost'].say) {
      Module['baizeHost'].say(UTF8ToString(text), assertive !== 0);
    }
  },
  baize_web_context: function(screen, firstVisit) {
    if (Module['baizeHost'] && Module['baizeHost'].context) {
      Module['baizeHost'].context(screen, firstVisit !== 0);
    }
  },
  baize_web_canvas_width: function() {
    return Module['baizeHost'] ? Module['baizeHost'].canvas.width : 320;
  },
  baize_web_canvas_height: function() {
    return Module['baizeHost'] ? Module['baizeHost'].canvas.height : 240;
  },
});
