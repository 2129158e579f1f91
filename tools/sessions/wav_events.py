# Reads a session's recording (left channel, as floats) and its events file ("seconds name" a line).
import array
import struct
import wave


def read(path, events):
    w = wave.open(path)
    n, ch, rate, width = w.getnframes(), w.getnchannels(), w.getframerate(), w.getsampwidth()
    raw = w.readframes(n)
    if width == 2:
        vals, scale = struct.unpack('<%dh' % (n * ch), raw), 32768.0
    else:
        vals, scale = array.array('f'), 1.0
        vals.frombytes(raw)
    left = [vals[i * ch] / scale for i in range(n)]
    ev = {}
    for line in open(events):
        t, name = line.split()
        ev[name] = float(t)
    return left, rate, ev
