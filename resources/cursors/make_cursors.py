# Regenerates EX_HANDCUR.png and EX_DRAGCUR.png: python3 make_cursors.py <this directory>
# Draws the library's two cursors as 32 x 32 PNGs: black outline, white inside, transparent outside.
import struct, zlib, sys
def png(path, rows):
    h=len(rows); w=32
    grid=[list(r.ljust(w,'.')) for r in rows]+[['.']*w for _ in range(32-h)]
    # flood fill outside from the border
    out=[[False]*w for _ in range(32)]
    stack=[(x,y) for x in range(w) for y in (0,31)]+[(x,y) for y in range(32) for x in (0,w-1)]
    while stack:
        x,y=stack.pop()
        if x<0 or y<0 or x>=w or y>=32 or out[y][x] or grid[y][x]=='X': continue
        out[y][x]=True
        stack+= [(x+1,y),(x-1,y),(x,y+1),(x,y-1)]
    raw=b''
    for y in range(32):
        raw+=b'\0'
        for x in range(w):
            if grid[y][x]=='X': raw+=bytes([0,0,0,255])
            elif out[y][x]: raw+=bytes([0,0,0,0])
            else: raw+=bytes([255,255,255,255])
    def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)&0xffffffff)
    data=b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,32,8,6,0,0,0))+chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b'')
    open(path,'wb').write(data)
hand=[
"......XX",
".....X..X",
".....X..X",
".....X..X",
".....X..X",
".....X..XXX",
".....X..X..XXX",
".....X..X..X..XX",
"..XX.X..X..X..X.X",
".X..XX........X.X",
".X...X..........X",
"..X.............X",
"...X............X",
"...X...........X",
"....X..........X",
"....X.........X",
".....X........X",
".....X........X",
".....XXXXXXXXXX",
]
drag=[
"",
"",
"",
"",
"......XX.XX.XX",
".....X..X..X..XX",
".....X..X..X..X.X",
"...XXX..........X",
"..X..X..........X",
"..X.............X",
"...X............X",
"....X...........X",
"....X..........X",
".....X.........X",
".....X.........X",
".....XXXXXXXXXXX",
]
png(sys.argv[1]+'/EX_HANDCUR.png',hand)
png(sys.argv[1]+'/EX_DRAGCUR.png',drag)
