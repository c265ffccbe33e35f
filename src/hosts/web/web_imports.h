// SPDX-License-Identifier: MIT
// The page's side of the web host (web_library.js), as the host calls it.
#pragma once

#include <cstdint>

extern "C" {
// 1 in a page that has set up the host's side, 0 elsewhere (node).
int baize_web_page();
// Milliseconds of page time, stopped while the page is hidden.
double baize_web_now_ms();
// Copies up to `max` input records (four int32 each) into `out`; returns how many.
int baize_web_take_events(int32_t* out, int max);
// Sleeps until an input record arrives or `timeout_ms` passes (longer while the page is
// hidden). Puts the program's stack aside (Asyncify).
void baize_web_wait(double timeout_ms);
// Shows a frame of RGBA pixels: nearest-neighbour to inter_w x inter_h, then smoothly to the
// destination rectangle of the canvas.
void baize_web_present(const uint8_t* rgba, int w, int h, int dest_x, int dest_y, int dest_w,
                       int dest_h, int inter_w, int inter_h);
// Hides (1) or shows (0) the system pointer over the canvas.
void baize_web_pointer_hidden(int hidden);
// Schedules n mono samples at 44.1 kHz that begin at machine time start_us.
void baize_web_audio(const int16_t* samples, int n, double start_us, double now_us);
// 1 once the page has read drive C: from the browser's storage (it wakes the program then).
int baize_web_drive_ready();
// Writes drive C: to the browser's storage.
void baize_web_sync_storage();
// The program has returned with this status.
void baize_web_program_ended(int status);
// A sentence of the spoken table for the page's live region: polite (0) or assertive (1).
void baize_web_say(const char* text, int assertive);
// What the program shows now (PlayScreen, machine/play_context.h), whenever it changes: the
// page shows the buttons and the text field for it.
void baize_web_context(int screen, int first_visit);
// The canvas size in device pixels.
int baize_web_canvas_width();
int baize_web_canvas_height();
}
