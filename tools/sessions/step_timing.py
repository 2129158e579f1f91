import sys
import wav_events

path, events = sys.argv[1], sys.argv[2]
left, rate, ev = wav_events.read(path, events)
n = len(left)
# Onsets: where the energy of a 64-frame window rises tenfold over the 1024 frames before it, at
# least 3000 frames after the last onset.
W = 64
energy = [sum(v*v for v in left[k:k+W]) for k in range(0, n - W, W)]
onsets = []
for b in range(16, len(energy)):
    before = sum(energy[b-16:b]) / 16 + 1e-9
    if energy[b] > 10 * before and energy[b] > 1e-4 and (not onsets or b*W - onsets[-1] > 3000):
        k = b*W
        while k < (b+1)*W and abs(left[k]) < 0.01: k += 1
        onsets.append(k)
jumps = [0.0] + [abs(left[i]-left[i-1]) for i in range(1, n)]
print("rate", rate, "frames", n, "onsets", len(onsets))
def seg(a, b):
    s = [o for o in onsets if ev[a]*rate + 0.6*rate < o < ev[b]*rate]
    return [y - x for x, y in zip(s, s[1:])]
for a, b, steps in [("steps16", "steps14", 16), ("steps14", "steps16b", 14), ("steps16b", "steps30", 16), ("steps30", "steps64", 30), ("steps64", "pause", 64)]:
    d = seg(a, b)
    if d:
        single = [x for x in d if x < 9000]
        mean = sum(single) / len(single)
        print(f"[{a} {ev[a]:.2f}s .. {b} {ev[b]:.2f}s]", end=" ")
        print(f"{steps:2d} steps: {len(single)} one-step intervals, mean {mean:.1f} frames per step (6000 expected), range {min(single)}..{max(single)} (onsets found to 64 frames); longer gaps: {sorted(set(x for x in d if x >= 9000))}")
def near_onset(i):
    return any(0 <= i - o < 120 for o in onsets)
attack = max(jumps[o:o+120] and max(jumps[o:o+120]) for o in onsets if o > ev["steps16"]*rate and o < ev["steps14"]*rate)
print(f"the hi-hat's own attack (largest jump in its first 120 frames): {attack:.4f}")
for e in ["pause", "resume", "stop"]:
    lo = int((ev[e] - 0.3) * rate); hi = int((ev[e] + 0.5) * rate)
    off = max((jumps[i], i) for i in range(lo, hi) if not near_onset(i))
    on = max((jumps[i], i) for i in range(lo, hi))
    print(f"around {e}: largest jump outside hit attacks {off[0]:.4f} at {off[1]/rate:.3f} s; largest overall {on[0]:.4f}")
print("onset times:", " ".join(f"{o/rate:.2f}" for o in onsets))
