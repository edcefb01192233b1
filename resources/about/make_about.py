# Regenerates the pictures of the About window: python3 make_about.py <this directory>
# PROGRAMM: the program's emblem, a cash book with a coin (96 x 96, on the window colour).
# LOGO1: the distributor's mark on silver, the colour the window makes transparent (145 x 65).
# LOGO2: the designer's mark on white, likewise transparent (153 x 37).
import struct, zlib, sys, os, math

def png(path, w, h, pixel):
    raw = b''
    for y in range(h):
        raw += b'\0' + b''.join(bytes(pixel(x, y)) for x in range(w))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    open(path, 'wb').write(data)

def inside_round_rect(x, y, l, t, r, b, rad):
    if x < l or x >= r or y < t or y >= b:
        return False
    cx = min(max(x, l + rad), r - 1 - rad)
    cy = min(max(y, t + rad), b - 1 - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad

def programm(x, y):
    white = (255, 255, 255)
    # the book: a dark green cover with a lighter spine and ruled pages
    if inside_round_rect(x, y, 12, 10, 74, 86, 5):
        if x < 20:
            return (0, 90, 40)
        if 24 <= x < 70 and 16 <= y < 80:
            if (y - 16) % 8 == 0:
                return (120, 160, 200)
            if x == 40:
                return (200, 80, 80)
            return (250, 250, 240)
        return (0, 120, 60)
    # the coin
    d = math.hypot(x - 68, y - 68)
    if d <= 20:
        if d >= 17:
            return (150, 110, 0)
        if abs(x - 68) <= 2 and 58 <= y <= 78 or abs(y - 64) <= 1 and 62 <= x <= 74 or abs(y - 70) <= 1 and 62 <= x <= 74:
            return (150, 110, 0)
        return (230, 190, 40)
    return white

def logo1(x, y):
    silver = (192, 192, 192)
    # three rising columns and a swoosh, in the distributor's blue
    for i, (l, top) in enumerate([(10, 40), (32, 26), (54, 12)]):
        if l <= x < l + 16 and top <= y < 56:
            return (0, 60, 160) if i < 2 else (0, 110, 200)
    if 78 <= x < 138 and 14 <= y < 56:
        # an "O" and a "K", drawn as strokes
        if math.hypot((x - 94) / 14, (y - 35) / 20) <= 1 and math.hypot((x - 94) / 8, (y - 35) / 14) > 1:
            return (0, 60, 160)
        if 114 <= x < 120:
            return (0, 60, 160)
        if 120 <= x < 138 and (abs((y - 35) + (x - 120) * 1.1) < 4 or abs((y - 35) - (x - 120) * 1.1) < 4):
            return (0, 60, 160)
    if 58 <= y < 61 and 8 <= x < 140:
        return (200, 40, 40)
    return silver

def logo2(x, y):
    white = (255, 255, 255)
    # a row of squares in the designer's dark red, growing to the right
    for i in range(8):
        l = 6 + i * 18
        size = 8 + i * 3 if i < 7 else 28
        top = 33 - size
        if l <= x < l + min(size, 16) and top <= y < 33:
            return (140, 20, 30) if i % 2 == 0 else (180, 60, 60)
    return white

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
png(os.path.join(out, 'PROGRAMM.png'), 96, 96, programm)
png(os.path.join(out, 'LOGO1.png'), 145, 65, logo1)
png(os.path.join(out, 'LOGO2.png'), 153, 37, logo2)
