# Regenerates the program's own pictures: python3 make_app_images.py <this directory>
# SPLASH: the splash window's picture (400 x 300): a night-blue sky over an open cash book with coins, and the
#   program's name in a plain block letter; the version is not part of it (the splash window writes it).
# KASSENBUCH: the program's icon (32 x 32): a cash box with a coin.
import os, struct, sys, zlib

def png(path, pixels, w, h):
    raw = b''.join(b'\0' + b''.join(bytes(pixels[y * w + x]) for x in range(w)) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

class Image:
    def __init__(self, w, h, colour):
        self.w, self.h, self.p = w, h, [colour] * (w * h)
    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y * self.w + x] = c
    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)
    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

FONT = {  # 5 x 7 block letters
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    ' ': ["00000"] * 7,
}

def text(img, s, x, y, scale, c, shadow=None):
    for i, ch in enumerate(s):
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == '1':
                    px, py = x + (i * 6 + col) * scale, y + row * scale
                    if shadow:
                        img.rect(px + 2, py + 2, px + scale + 2, py + scale + 2, shadow)
                    img.rect(px, py, px + scale, py + scale, c)

def width(s, scale): return (len(s) * 6 - 1) * scale

def splash():
    w, h = 400, 300
    img = Image(w, h, (0, 0, 0))
    for y in range(h):  # night blue to a lighter blue
        t = y / (h - 1)
        img.rect(0, y, w, y + 1, (int(10 + 40 * t), int(30 + 70 * t), int(90 + 110 * t)))
    # The open cash book: two pages with ruled lines, red margin columns.
    img.rect(70, 130, 330, 250, (60, 40, 20))
    img.rect(76, 134, 198, 244, (250, 248, 236))
    img.rect(202, 134, 324, 244, (250, 248, 236))
    for y in range(146, 240, 10):
        img.rect(80, y, 194, y + 1, (150, 170, 210))
        img.rect(206, y, 320, y + 1, (150, 170, 210))
    for x in (160, 178, 286, 304):
        img.rect(x, 138, x + 1, 242, (200, 60, 60))
    for y in range(150, 236, 20):  # entries
        img.rect(84, y - 6, 140 + (y % 30), y - 3, (40, 40, 120))
        img.rect(210, y - 6, 262 + (y % 25), y - 3, (40, 40, 120))
    img.rect(199, 130, 201, 250, (30, 20, 10))
    # Coins beside the book.
    for cx, cy in ((345, 236), (356, 226), (338, 222)):
        img.disc(cx, cy, 13, (150, 110, 20))
        img.disc(cx, cy, 11, (230, 190, 60))
        img.disc(cx, cy, 6, (250, 215, 90))
    for s, y, scale, c in (("ORVIA KONTORIA", 28, 3, (200, 220, 255)), ("KASSENBUCH", 62, 5, (255, 255, 255))):
        text(img, s, (w - width(s, scale)) // 2, y, scale, c, shadow=(0, 0, 30))
    return img

def icon():
    img = Image(32, 32, (128, 128, 0))  # olive: transparent, as the bottom-left pixel
    img.rect(3, 10, 29, 28, (20, 40, 110))   # the box
    img.rect(5, 12, 27, 26, (40, 80, 180))
    img.rect(3, 6, 29, 11, (10, 25, 80))     # the lid
    img.rect(13, 7, 19, 9, (0, 0, 0))        # the slot
    img.disc(16, 19, 5, (150, 110, 20))
    img.disc(16, 19, 4, (240, 200, 70))
    return img

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for name, img in (('SPLASH', splash()), ('KASSENBUCH', icon())):
    png(os.path.join(out, name + '.png'), img.p, img.w, img.h)
