# Regenerates the spin and calculator bitmaps: python3 make_calc_spin_bitmaps.py <this directory>
# Each image is drawn as rows of letters; "." is the transparent colour (olive, the bottom-left pixel).
import struct, zlib, sys

COLOURS = {'.': (128, 128, 0), 'X': (0, 0, 0), 'g': (128, 128, 128), 'w': (255, 255, 255), 'G': (0, 128, 0), 'R': (128, 0, 0), 'N': (0, 0, 128)}

def png(path, rows):
    h = len(rows); w = max(len(r) for r in rows)
    raw = b''
    for r in rows:
        raw += b'\0' + b''.join(bytes(COLOURS[c]) for c in r.ljust(w, '.'))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    open(path, 'wb').write(data)

# A transparent border keeps the bottom-left pixel (the transparent colour) off the arrow.
up = [".......",
      "...X...",
      "..XXX..",
      ".XXXXX.",
      "......."]
png(sys.argv[1] + '/EXSPINUP.png', up)
png(sys.argv[1] + '/EXSPINDOWN.png', list(reversed(up)))

# Key glyphs of the calculator, 12 x 12 each, side by side: OK, Cancel, backspace, square root.
ok = ["............",
      "..........G.",
      ".........GG.",
      "........GG..",
      ".......GG...",
      ".G....GG....",
      ".GG..GG.....",
      "..GGGG......",
      "...GG.......",
      "............",
      "............",
      "............"]
cancel = ["............",
          ".RR.....RR..",
          "..RR...RR...",
          "...RR.RR....",
          "....RRR.....",
          "...RR.RR....",
          "..RR...RR...",
          ".RR.....RR..",
          "............",
          "............",
          "............",
          "............"]
back = ["............",
        "............",
        "...R........",
        "..RR........",
        ".RRRRRRRRR..",
        "RRRRRRRRRR..",
        ".RRRRRRRRR..",
        "..RR........",
        "...R........",
        "............",
        "............",
        "............"]
root = ["............",
        ".....NNNNNNN",
        ".....N......",
        "....N.......",
        "....N.......",
        "N..N........",
        ".N.N........",
        "..N.........",
        "..N.........",
        "............",
        "............",
        "............"]
png(sys.argv[1] + '/CALCBTNS.png', [a + b + c + d for a, b, c, d in zip(ok, cancel, back, root)])

# The numeric edit's button: a small calculator, enabled and disabled side by side.
calc = ["..XXXXXXX..",
        "..XwwwwwX..",
        "..XXXXXXX..",
        "..X.X.X.X..",
        "..XXXXXXX..",
        "..X.X.X.X..",
        "..XXXXXXX..",
        "..X.X.X.X..",
        "..XXXXXXX..",
        "..........."]
png(sys.argv[1] + '/CEDITBMP.png', [r + r.replace('X', 'g').replace('w', '.') for r in calc])
