import sys
import wav_events

path, events = sys.argv[1], sys.argv[2]
left, rate, ev = wav_events.read(path, events)
n = len(left)
jumps = [0.0] + [abs(left[i]-left[i-1]) for i in range(1, n)]
own = max(jumps[int(ev["built"]*rate):int(ev["pause"]*rate) - 4800])
print(f"kick's own steepest sample-to-sample step while playing: {own:.4f}")
for e in ["pause", "resume", "pause2", "resume2", "stop"]:
    lo = int((ev[e] - 0.1) * rate); hi = int((ev[e] + 0.3) * rate)
    j = max(jumps[lo:hi]); at = jumps.index(j, lo, hi)
    level = max(abs(v) for v in left[max(0, at-480):at])
    print(f"{e}: largest step {j:.4f} at {at/rate:.3f} s (level just before {level:.3f})")
