# Regenerates the library's default glyphs: python3 make_bitmaps.py <this directory>
# DEDITBMP: the date edits' button, a calendar sheet, normal and disabled (two cells of 14 x 12).
# FEDITBMP: the file-name and directory edits' button, an open folder (one cell of 14 x 12).
# OBM_COMBO: the drop-down arrow of a combo box button (7 x 4).
# The olive background is the transparent colour (the bottom-left pixel, as glyphs are read).
import struct, zlib, sys, os
PALETTE = {'.': (128, 128, 0), 'K': (0, 0, 0), 'W': (255, 255, 255), 'R': (192, 0, 0), 'G': (128, 128, 128),
           'H': (255, 255, 255), 'Y': (255, 255, 0), 'B': (0, 0, 128)}
def png(path, rows):
    h = len(rows); w = max(len(r) for r in rows)
    raw = b''
    for r in rows:
        raw += b'\0' + b''.join(bytes(PALETTE[c]) for c in r.ljust(w, '.'))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    open(path, 'wb').write(data)
calendar = [
"..............",
".KKKKKKKKKKKK.",
".KRRRRRRRRRRK.",
".KRRRRRRRRRRK.",
".KKKKKKKKKKKK.",
".KWWWWWWWWWWK.",
".KWKWKWKWKWWK.",
".KWWWWWWWWWWK.",
".KWKWKWKWKWWK.",
".KWWWWWWWWWWK.",
".KKKKKKKKKKKK.",
"..............",
]
disabled = [
"..............",
".GGGGGGGGGGGG.",
".G..........GH",
".G..........GH",
".GGGGGGGGGGGGH",
".G..........GH",
".G.G.G.G.G..GH",
".G..........GH",
".G.G.G.G.G..GH",
".G..........GH",
".GGGGGGGGGGGGH",
"..HHHHHHHHHHHH",
]
folder = [
"..............",
"..............",
".KKKK.........",
"KYYYYK........",
"KYYYYKKKKKKK..",
"KYKKKKKKKKKKK.",
"KYKYYYYYYYYYK.",
"KKYYYYYYYYYK..",
"KKYYYYYYYYYK..",
"KYYYYYYYYYK...",
"KKKKKKKKKKK...",
"..............",
]
combo = [
"KKKKKKK",
".KKKKK.",
"..KKK..",
"...K...",
]
if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    png(os.path.join(out, 'DEDITBMP.png'), [a + b for a, b in zip(calendar, disabled)])
    png(os.path.join(out, 'FEDITBMP.png'), folder)
    png(os.path.join(out, 'OBM_COMBO.png'), combo)
