"""Writers of the two resource file formats: uncompressed 8-bit BMP with a 256-colour palette, and
ICO with 32-bit images. Standard library only."""

import struct


def median_cut(colours, count):
    """`count` palette colours for the weighted colours {(r, g, b): pixels}."""
    boxes = [list(colours.items())]
    while len(boxes) < count:
        # Split the box with the widest channel range (weighted by how much it holds).
        best, best_score, best_channel = None, -1, 0
        for index, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for channel in range(3):
                values = [c[channel] for c, _ in box]
                score = (max(values) - min(values)) * sum(n for _, n in box) ** 0.5
                if score > best_score:
                    best, best_score, best_channel = index, score, channel
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda entry: entry[0][best_channel])
        total = sum(n for _, n in box)
        running, cut = 0, 1
        for cut in range(1, len(box)):
            running += box[cut - 1][1]
            if running * 2 >= total:
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(int(round(sum(c[i] * n for c, n in box) / total)) for i in range(3)))
    while len(palette) < count:
        palette.append((0, 0, 0))
    return palette


def nearest(palette, colour, cache):
    found = cache.get(colour)
    if found is None:
        found = min(range(len(palette)), key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))
        cache[colour] = found
    return found


def bmp8(rows):
    """An uncompressed 8-bit BMP file of the rows (from the top), with a palette of 256 entries."""
    height = len(rows)
    width = len(rows[0])
    weights = {}
    for row in rows:
        for colour in row:
            weights[colour] = weights.get(colour, 0) + 1
    palette = sorted(weights) if len(weights) <= 256 else median_cut(weights, 256)
    palette += [(0, 0, 0)] * (256 - len(palette))
    cache = {}
    stride = (width + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        pixels += bytes(nearest(palette, colour, cache) for colour in row)
        pixels += bytes(stride - width)
    offset = 14 + 40 + 256 * 4
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + info + table + bytes(pixels)


def ico(images):
    """An ICO file of square images [(size, rows of (r, g, b, a))], each stored as a 32-bit image."""
    entries = []
    for size, rows in images:
        pixels = bytearray()
        for row in reversed(rows):
            for r, g, b, a in row:
                pixels += bytes((b, g, r, a))
        mask_stride = (size + 31) // 32 * 4
        mask = bytes(mask_stride * size)  # all opaque; the alpha channel decides
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
        entries.append((size, info + bytes(pixels) + mask))
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for size, data in entries:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    return directory + body
