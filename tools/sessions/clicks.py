import wave, struct, sys
path, events = sys.argv[1], sys.argv[2]
w = wave.open(path); n = w.getnframes(); ch = w.getnchannels(); rate = w.getframerate(); sw = w.getsampwidth()
raw = w.readframes(n)
if sw == 2:
    vals = struct.unpack('<%dh' % (n*ch), raw); scale = 32768.0
else:
    import array
    a = array.array('f'); a.frombytes(raw); vals = a; scale = 1.0
left = [vals[i*ch]/scale for i in range(n)]
ev = {}
for line in open(events):
    t, name = line.split(); ev[name] = float(t)
jumps = [0.0] + [abs(left[i]-left[i-1]) for i in range(1, n)]
own = max(jumps[int(ev["built"]*rate):int(ev["pause"]*rate) - 4800])
print(f"kick's own steepest sample-to-sample step while playing: {own:.4f}")
for e in ["pause", "resume", "pause2", "resume2", "stop"]:
    lo = int((ev[e] - 0.1) * rate); hi = int((ev[e] + 0.3) * rate)
    j = max(jumps[lo:hi]); at = jumps.index(j, lo, hi)
    level = max(abs(v) for v in left[max(0, at-480):at])
    print(f"{e}: largest step {j:.4f} at {at/rate:.3f} s (level just before {level:.3f})")
