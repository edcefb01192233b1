# Regenerates the calendar's navigation glyphs: python3 make_calendar_bitmaps.py <this directory>
# PREV1/NEXT1: one black triangle (previous/next month); PREV2/NEXT2: two (previous/next year); 9 x 7 each.
# Needs make_bitmaps.py beside it. The olive background is the transparent colour (the bottom-left pixel, as glyphs are read).
import os, sys
from make_bitmaps import png
one = [
"....K....",
"...KK....",
"..KKK....",
".KKKK....",
"..KKK....",
"...KK....",
"....K....",
]
two = [
"...K...K.",
"..KK..KK.",
".KKK.KKK.",
"KKKKKKKK.",
".KKK.KKK.",
"..KK..KK.",
"...K...K.",
]
def mirror(rows): return [r[::-1] for r in rows]
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
for name, rows in (('PREV1', one), ('NEXT1', mirror(one)), ('PREV2', two), ('NEXT2', mirror(two))):
    png(os.path.join(out, name + '.png'), rows)
