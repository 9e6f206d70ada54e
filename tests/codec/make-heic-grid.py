#!/usr/bin/env python3
"""Builds a tiled (grid) HEIC the way cameras store photos: the picture cut into equal tiles, each tile
an HEVC image of its own encoded by heif-enc, and a grid item that puts them together.
Usage: make-heic-grid.py picture.png tile-size output.heic [jobs]"""
import os, struct, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

IM = '/usr/bin/convert'


def box(kind, payload):
    return struct.pack('>I4s', 8 + len(payload), kind) + payload


def full_box(kind, version, flags, payload):
    return box(kind, struct.pack('>I', (version << 24) | flags) + payload)


def children(data, start, end):
    """Yields (type, payload start, box end) of the boxes in data[start:end]."""
    while start + 8 <= end:
        size, kind = struct.unpack('>I4s', data[start:start + 8])
        head = 8
        if size == 1:
            size = struct.unpack('>Q', data[start + 8:start + 16])[0]
            head = 16
        elif size == 0:
            size = end - start
        if size < head or start + size > end:
            raise ValueError('bad box')
        yield kind, start + head, start + size
        start += size


def find(data, start, end, kind):
    for k, s, e in children(data, start, end):
        if k == kind:
            return s, e
    raise ValueError('no %s box' % kind.decode())


def read_tile(path):
    """The hvcC property and coded bytes of the only image of a heif-enc file."""
    data = open(path, 'rb').read()
    ms, me = find(data, 0, len(data), b'meta')
    ms += 4
    ps, pe = find(data, *find(data, ms, me, b'iprp'), b'ipco')
    hs, he = find(data, ps, pe, b'hvcC')
    hvcc = data[hs:he]
    ls, le = find(data, ms, me, b'iloc')
    version = data[ls]
    sizes, base = data[ls + 4], data[ls + 5]
    off_size, len_size, base_size = sizes >> 4, sizes & 15, base >> 4
    index_size = base & 15 if version in (1, 2) else 0
    pos = ls + 6
    count = struct.unpack('>H', data[pos:pos + 2])[0]
    pos += 2
    if count != 1:
        raise ValueError('expected one item in %s' % path)

    def num(n):
        nonlocal pos
        value = int.from_bytes(data[pos:pos + n], 'big') if n else 0
        pos += n
        return value
    num(2)  # item ID
    if version in (1, 2):
        num(2)  # construction method: 0, file offsets
    num(2)  # data reference index
    base_offset = num(base_size)
    coded = b''
    for _ in range(num(2)):
        num(index_size)
        offset, length = num(off_size), num(len_size)
        coded += data[base_offset + offset:base_offset + offset + length]
    return hvcc, coded


def main():
    picture, tile, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else os.cpu_count()
    width, height = map(int, subprocess.check_output([IM, picture, '-format', '%w %h', 'info:']).split())
    cols, rows = -(-width // tile), -(-height // tile)
    if cols > 256 or rows > 256 or width > 65535 or height > 65535:
        raise SystemExit('picture too large for a grid of %d-pixel tiles' % tile)
    with tempfile.TemporaryDirectory() as tmp:
        # Tiles cover the picture; the grid's output size crops the padding of the last row and column.
        subprocess.check_call([IM, picture, '-depth', '8', '-background', 'gray', '-extent',
                               '%dx%d' % (cols * tile, rows * tile), '-crop', '%dx%d' % (tile, tile),
                               '+repage', os.path.join(tmp, 'tile-%03d.png')])
        names = [os.path.join(tmp, 'tile-%03d' % i) for i in range(cols * rows)]

        def encode(name):
            subprocess.check_call(['heif-enc', '-q', '80', '-o', name + '.heic', name + '.png'],
                                  stdout=subprocess.DEVNULL)
            return read_tile(name + '.heic')
        with ThreadPoolExecutor(jobs) as pool:
            tiles = list(pool.map(encode, names))

    # Items: 1 is the grid, 2.. the tiles in raster order.
    n = len(tiles)
    grid_data = struct.pack('>BBBBHH', 0, 0, rows - 1, cols - 1, width, height)
    properties = [full_box(b'ispe', 0, 0, struct.pack('>II', width, height)),
                  full_box(b'ispe', 0, 0, struct.pack('>II', tile, tile))]
    hvcc_index = {}
    tile_hvcc = []
    for hvcc, _ in tiles:
        if hvcc not in hvcc_index:
            properties.append(box(b'hvcC', hvcc))
            hvcc_index[hvcc] = len(properties)
        tile_hvcc.append(hvcc_index[hvcc])
    ipco = box(b'ipco', b''.join(properties))
    assoc = struct.pack('>IB', 1, 1) + struct.pack('>B', 1)
    for i in range(n):
        assoc += struct.pack('>IB', i + 2, 2) + struct.pack('>BB', 0x80 | tile_hvcc[i], 2)
    ipma = full_box(b'ipma', 1, 0, struct.pack('>I', n + 1) + assoc)
    infe = [full_box(b'infe', 2, 0, struct.pack('>HH4s', 1, 0, b'grid') + b'\0')]
    infe += [full_box(b'infe', 2, 1, struct.pack('>HH4s', i + 2, 0, b'hvc1') + b'\0') for i in range(n)]
    iinf = full_box(b'iinf', 0, 0, struct.pack('>H', n + 1) + b''.join(infe))
    iref = full_box(b'iref', 0, 0, box(b'dimg', struct.pack('>HH', 1, n) +
                                       b''.join(struct.pack('>H', i + 2) for i in range(n))))
    payloads = [grid_data] + [coded for _, coded in tiles]

    def iloc(first_offset):
        body = struct.pack('>BBH', 0x44, 0x00, n + 1)
        offset = first_offset
        for i, p in enumerate(payloads):
            body += struct.pack('>HHHII', i + 1, 0, 1, offset, len(p))
            offset += len(p)
        return full_box(b'iloc', 0, 0, body)
    ftyp = box(b'ftyp', b'heic' + struct.pack('>I', 0) + b'mif1heicmiaf')
    hdlr = full_box(b'hdlr', 0, 0, struct.pack('>I4s', 0, b'pict') + b'\0' * 13)
    pitm = full_box(b'pitm', 0, 0, struct.pack('>H', 1))

    def meta(first_offset):
        return full_box(b'meta', 0, 0, hdlr + pitm + iloc(first_offset) + iinf + iref +
                        box(b'iprp', ipco + ipma))
    head = len(ftyp) + len(meta(0)) + 8
    mdat_payload = b''.join(payloads)
    if head + len(mdat_payload) >= 1 << 32:
        raise SystemExit('grid too large')
    with open(output, 'wb') as out:
        out.write(ftyp + meta(head) + box(b'mdat', mdat_payload))


main()
