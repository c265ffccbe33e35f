#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares what a sound server played with what the program's speaker did.

usage: tools/sound-compare.py RUN.wav RECORDING.raw CLICKS [TIMES.txt FIGURES.txt]

RUN.wav is the table's --wav of a run (16-bit mono, 44.1 kHz): everything the speaker did, in
machine time. RECORDING.raw is the sound server's sink recorded over the same run (raw signed
16-bit little-endian mono, 44.1 kHz). The run is CLICKS chip clicks and then one wheel spin.

The checks, each against a rule stated here rather than read from the program:
  - the WAV holds CLICKS clicks and one spin, separated by silence;
  - each click is a 61 Hz tone (tone_on 60 sounds 61 Hz);
  - the spin is the rising tone of its 123 frames: 31, 33, ... 51 Hz over each of the ten passes
    of its first two phases, 31 .. 49 Hz in the third, then 51 and 31 Hz;
  - the recording holds the same sounds: as many, each as long (within 1 ms), all at one
    delay after the WAV's (within 1 ms: no underrun, no resynchronisation shifted anything),
    the same edges (every half period within 0.1 %) and the same samples (correlation).
Prints the figures it measured; exits with the reasons when a check fails: 2 when the recording
has gaps (the server ran dry; what else fails may follow from them), 1 otherwise.

With TIMES.txt (tools/sound-record.py: when each piece of the recording arrived, on the steady
clock) and FIGURES.txt (the table's sound figures, BAIZE_SOUND_FIGURES: the steady clock at the
program's time 0), it also prints how long each sound took from the speaker's change to the
sink: its start (after a silence) and, while it sounds, its edges. Those are figures only.
"""
import array
import math
import sys
import wave

RATE = 44100
LOUD = 1000  # a sample louder than this is sound (the square wave's peak is 8,000)
GAP = RATE // 100  # 10 ms of quiet separates two sounds
TONE_TOLERANCE = 0.003  # a half period within 0.3 % of a tone's is that tone
EDGE_TOLERANCE = 0.001  # recorded half periods against the WAV's
CLICK_HZ = 61.0
QUIET = 100  # quieter than this is no sound


def spin_tones():
    """The spin's tones in Hz, one run per change of pitch (a repeated pitch is one run)."""
    tones = []
    for _ in range(10):  # phase 1: 7 passes, phase 2: 3 passes, 11 steps from 30 up by 2
        tones += [c + 1 for c in range(30, 51, 2)]
    tones += [c + 1 for c in range(30, 49, 2)]  # phase 3: 10 steps
    tones += [51, 31, 31]  # phase 4
    runs = []
    for t in tones:
        if not runs or runs[-1] != t:
            runs.append(t)
    return runs


def read_wav(path):
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
            sys.exit(f"{path}: not 16-bit mono at {RATE} Hz")
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return data


def read_raw(path):
    data = array.array("h")
    with open(path, "rb") as f:
        raw = f.read()
    data.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        data.byteswap()
    return data


def sounds(x):
    """(first, last) sample of every stretch of sound, split by GAP of quiet."""
    out = []
    start = last = None
    for i, v in enumerate(x):
        if v > LOUD or v < -LOUD:
            if start is None:
                start = i
            elif i - last > GAP:
                out.append((start, last))
                start = i
            last = i
    if start is not None:
        out.append((start, last))
    return out


def edges(x, first, last):
    """Times (in samples, interpolated) of the square wave's edges within a sound: sign
    changes with the signal strong on both sides (switching the tone off is not an edge)."""
    peak = max(abs(v) for v in x[first : last + 1])
    strong = 0.4 * peak
    out = []
    for i in range(first + 3, last - 3):
        a, b = x[i], x[i + 1]
        if (a >= 0) == (b >= 0):
            continue
        if min(abs(x[i - 3]), abs(x[i + 4])) < strong or (x[i - 3] >= 0) == (x[i + 4] >= 0):
            continue
        out.append(i + a / (a - b))
    return out


def gaps(x, first, last):
    """Lengths (in samples) of the quiet stretches of 1 ms or more inside a sound: a square
    wave is never quiet for that long, so each is a moment the sound did not come."""
    out = []
    run = 0
    for v in x[first : last + 1]:
        if -QUIET <= v <= QUIET:
            run += 1
        else:
            if run >= RATE // 1000:
                out.append(run)
            run = 0
    return out


def onset(x, first):
    """Time (in samples, interpolated) the tone switched on: where the first step of a sound
    passes half its height. The square wave's first edge follows one half period later."""
    top = x[first + 2]
    i = first - 2
    while (x[i + 1] < top / 2) if top > 0 else (x[i + 1] > top / 2):
        i += 1
    return i + (top / 2 - x[i]) / (x[i + 1] - x[i])


def half_periods(times):
    return [b - a for a, b in zip(times, times[1:])]


def tone_of(h, tones):
    f = RATE / (2.0 * h)
    for t in tones:
        if abs(f / t - 1.0) <= TONE_TOLERANCE:
            return t
    return None


def spin_runs(hs, tones):
    """Runs of equal tone over the half periods: [(tone or None, count)]."""
    runs = []
    for h in hs:
        t = tone_of(h, tones)
        if runs and runs[-1][0] == t:
            runs[-1][1] += 1
        else:
            runs.append([t, 1])
    return runs


def match_spin(runs, expected):
    """Whether the runs play the expected tones in order. A lone half period that is no tone
    of the sequence at that point is the one where the pitch changed in mid-period."""
    i = 0
    for tone, count in runs:
        if i < len(expected) and tone == expected[i]:
            i += 1
        elif i > 0 and tone == expected[i - 1]:
            continue  # the same tone again after a mid-period change
        elif count == 1:
            continue
        else:
            return False, f"{count} half periods at {tone or 'no tone'} Hz where {expected[i] if i < len(expected) else 'nothing'} Hz was due (tone {i + 1} of {len(expected)})"
    if i != len(expected):
        return False, f"only {i} of the {len(expected)} tones were heard"
    return True, ""


def correlation(a, b):
    n = min(len(a), len(b))
    sab = saa = sbb = 0.0
    for i in range(n):
        sab += a[i] * b[i]
        saa += a[i] * a[i]
        sbb += b[i] * b[i]
    if saa == 0 or sbb == 0:
        return 0.0, 0.0
    return sab / math.sqrt(saa * sbb), math.sqrt(sbb / saa)


def recording_clock(path):
    """A function from a sample of the recording to the steady clock when the sink played it.
    A piece cannot arrive before its last sample was played, so around each sample the piece
    that came soonest after its own last sample places it; the pieces of the second around it
    are looked at, as the sink's clock may run a little apart from the steady clock."""
    pieces = []
    with open(path) as f:
        for line in f:
            t, total = (int(v) for v in line.split())
            pieces.append((total // 2, t - (total // 2) * 1e6 / RATE))
    if not pieces:
        return None

    def at(sample):
        near = [start for end, start in pieces if abs(end - sample) <= RATE // 2]
        start = min(near) if near else min(start for _, start in pieces)
        return start + sample * 1e6 / RATE

    return at


def read_figures(path):
    """The last line of the table's sound figures, as a dict of integers (or strings)."""
    lines = [l for l in open(path).read().splitlines() if l.strip()]
    out = {}
    for item in lines[-1].split() if lines else []:
        k, _, v = item.partition("=")
        try:
            out[k] = int(v)
        except ValueError:
            out[k] = v
    return out


def print_latency(wav, rec, ws, rs, clock, figures):
    """From the speaker's change to the sink, for each sound's start and its edges."""
    zero = figures.get("machine_zero_us")
    if clock is None or not isinstance(zero, int) or zero == 0:
        print("speaker to sink: not measured (no times for the recording or the program)")
        return
    # The WAV's samples are the program's time from 0.
    late_ms = lambda w, r: (clock(r) - zero - w * 1e6 / RATE) / 1000.0
    starts = [late_ms(w[0], r[0]) for w, r in zip(ws, rs)]
    sounding = []
    for w, r in zip(ws, rs):
        ew, er = edges(wav, *w), edges(rec, *r)
        if len(ew) == len(er):
            sounding += [late_ms(a, b) for a, b in zip(ew[1:], er[1:])]
    line = "speaker to sink: each sound's start " + ", ".join(f"{d:.1f}" for d in starts) + " ms"
    if sounding:
        sounding.sort()
        line += f"; while sounding {sounding[len(sounding) // 2]:.1f} ms ({sounding[0]:.1f} .. {sounding[-1]:.1f}, {len(sounding)} edges)"
    print(line)
    if "headroom_min_us" in figures:
        print(f"table's sound thread: rendered at least {figures['headroom_min_us'] / 1000:.1f} ms behind the program "
              f"(target {figures.get('target_us', 0) / 1000:.0f} ms, {figures.get('buffer_samples')}-sample buffers), "
              f"changes handed over up to {figures.get('handover_max_us', 0) / 1000:.1f} ms after their time, "
              f"{figures.get('late_pumps')} late (by up to {figures.get('late_max_us', 0) / 1000:.1f} ms), "
              f"{figures.get('resyncs')} put back in step, the device {figures.get('device_ahead_us', 0) / 1000:.1f} ms ahead of what is heard")


def main():
    if len(sys.argv) not in (4, 6):
        sys.exit(__doc__)
    wav = read_wav(sys.argv[1])
    rec = read_raw(sys.argv[2])
    clicks = int(sys.argv[3])
    problems = []
    dry = False
    ws, rs = sounds(wav), sounds(rec)
    ms = lambda n: 1000.0 * n / RATE
    print(f"WAV: {len(ws)} sounds in {ms(len(wav)) / 1000:.1f} s; recording: {len(rs)} sounds in {ms(len(rec)) / 1000:.1f} s")
    if len(ws) != clicks + 1:
        problems.append(f"the WAV holds {len(ws)} sounds, not {clicks} clicks and a spin")
    if len(rs) != len(ws):
        problems.append(f"the recording holds {len(rs)} sounds where the WAV holds {len(ws)}")

    # Frequencies, from the WAV and from the recording, against the rule.
    expected = spin_tones()
    for name, x, ss in (("WAV", wav, ws), ("recording", rec, rs)):
        for k, (a, b) in enumerate(ss[:clicks]):
            # A click lasts until the next timer tick, so a short one may have no edge at all.
            hs = half_periods([onset(x, a)] + edges(x, a, b))
            if not hs:
                print(f"{name}: click {k + 1}: {ms(b - a):.1f} ms, too short for a half period")
                continue
            f = RATE * len(hs) / (2.0 * sum(hs))
            worst = max(abs(RATE / (2.0 * h) / CLICK_HZ - 1.0) for h in hs)
            print(f"{name}: click {k + 1}: {ms(b - a):.1f} ms at {f:.2f} Hz")
            if worst > TONE_TOLERANCE:
                problems.append(f"{name}: click {k + 1} is {f:.2f} Hz, not {CLICK_HZ:.0f} Hz")
        if len(ss) > clicks:
            a, b = ss[clicks]
            hs = half_periods(edges(x, a, b))
            runs = spin_runs(hs, sorted(set(expected)))
            ok, why = match_spin(runs, expected)
            pure = sum(c for t, c in runs if t is not None)
            print(f"{name}: spin: {ms(b - a):.1f} ms, {len(hs)} half periods, {pure} at a tone of the sequence")
            if not ok:
                problems.append(f"{name}: the spin's tones are wrong: {why}")

    # The recording against the WAV.
    if len(rs) == len(ws) and ws:
        delays = [ms(r[0] - w[0]) for w, r in zip(ws, rs)]
        d0 = sorted(delays)[len(delays) // 2]
        print(f"recording offset from the WAV: {d0:.2f} ms (spread {min(delays) - d0:+.2f} .. {max(delays) - d0:+.2f} ms)")
        for k, (w, r, d) in enumerate(zip(ws, rs, delays)):
            what = f"sound {k + 1}"
            if abs(d - d0) > 1.0:
                problems.append(f"{what} is {d - d0:+.1f} ms out of step with the others")
            lw, lr = ms(w[1] - w[0]), ms(r[1] - r[0])
            if abs(lw - lr) > 1.0:
                problems.append(f"{what} lasts {lr:.1f} ms in the recording, {lw:.1f} ms in the WAV")
            gw, gr = gaps(wav, *w), gaps(rec, *r)
            if len(gr) > len(gw):
                dry = True
                problems.append(f"{what}: {len(gr) - len(gw)} gaps in the recording ({ms(sum(gr) - sum(gw)):.1f} ms in all) where the WAV has sound")
            hw, hr = half_periods(edges(wav, *w)), half_periods(edges(rec, *r))
            if len(hw) != len(hr):
                problems.append(f"{what}: {len(hr)} half periods in the recording, {len(hw)} in the WAV")
            else:
                off = [i for i, (p, q) in enumerate(zip(hw, hr)) if abs(q / p - 1.0) > EDGE_TOLERANCE]
                if off:
                    problems.append(f"{what}: {len(off)} half periods differ from the WAV's, the first at {ms(sum(hw[:off[0]])):.0f} ms")
            shift = r[0] - w[0]
            best = max((correlation(wav[w[0] : w[1] + 1], rec[w[0] + shift + lag : w[1] + 1 + shift + lag]), lag)
                       for lag in range(-2, 3))
            (c, level), _ = best
            if k == len(ws) - 1 or c < 0.99 or abs(level - 1.0) > 0.05:
                print(f"{what}: correlation {c:.4f}, level {level:.3f} of the WAV's")
            if c < 0.99:
                problems.append(f"{what}: the recorded samples are not the WAV's (correlation {c:.3f})")
            if abs(level - 1.0) > 0.05:
                problems.append(f"{what}: recorded at {level:.2f} of the WAV's level")
    if len(sys.argv) == 6 and len(rs) == len(ws):
        print_latency(wav, rec, ws, rs, recording_clock(sys.argv[4]), read_figures(sys.argv[5]))
    if problems:
        for p in problems:
            print(f"sound-compare: {p}", file=sys.stderr)
        sys.exit(2 if dry else 1)
    print("sound-compare: the recording matches the run's speaker")


if __name__ == "__main__":
    main()
