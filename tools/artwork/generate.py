#!/usr/bin/env python3
"""Draws Quellin Studio's step pictures and icons and writes them into KVFwUpdate/res/artwork:
seven 400 x 187 pictures (8-bit BMP, 256-colour palette, uncompressed) and four icons (ICO).

    python3 tools/artwork/generate.py [output folder]

Every picture shows the same scene: the computer with its MIDI interface on the left, the Korvane
on the right, and the two MIDI cables between them (the interface's OUT to the Korvane's IN, the
Korvane's OUT to the interface's IN). Each step adds what the user has to do or see."""

import os
import sys

from image_files import bmp8, ico
from raster import (Canvas, bezier, circle, draw_text, draw_text_centred, mix, polygon, polyline, ring, rounded_rect,
                    text_width)

WIDTH, HEIGHT = 400, 187

INK = (40, 46, 60)
WHITE = (250, 250, 250)
OUT_CABLE = (232, 138, 36)   # interface OUT to Korvane IN
IN_CABLE = (36, 156, 168)    # Korvane OUT to interface IN
GOOD = (46, 160, 80)
WARN = (232, 168, 30)
STOP = (210, 64, 52)
SKIN = (238, 194, 158)

# Where the cables meet the sockets.
INTERFACE_OUT = (92, 141)
INTERFACE_IN = (92, 161)
KORVANE_IN = (150, 82)
KORVANE_OUT = (150, 104)


def cable_path(start, end):
    return bezier(start, (start[0] + 40, start[1]), (end[0] - 45, end[1]), end)


OUT_PATH = cable_path(INTERFACE_OUT, KORVANE_IN)
IN_PATH = cable_path(INTERFACE_IN, KORVANE_OUT)


def draw_computer(c, screen):
    # Laptop: lid with its screen, then the base.
    c.paint(*rounded_rect(22, 34, 122, 104, 5), (60, 66, 80))
    c.paint(*rounded_rect(28, 40, 116, 98, 2), lambda x, y: mix((150, 196, 236), (98, 150, 210), (y - 40) / 58))
    c.paint(*polygon([(12, 104), (132, 104), (142, 116), (2, 116)]), (176, 184, 196))
    c.paint(*rounded_rect(56, 108, 88, 112, 2), (150, 158, 172))
    if screen == "app":
        c.paint(*rounded_rect(40, 48, 104, 90, 2), WHITE)
        c.paint(*rounded_rect(40, 48, 104, 55, 2), (70, 110, 180))
        c.paint(*rounded_rect(46, 62, 98, 68, 2), (200, 210, 225))
        c.paint(*rounded_rect(46, 74, 80, 80, 2), (120, 190, 120))
    elif screen in ("firmware", "backup"):
        # A file leaving for the instrument.
        c.paint(*polygon([(54, 48), (74, 48), (82, 56), (82, 90), (54, 90)]), WHITE)
        c.paint(*polygon([(74, 48), (82, 56), (74, 56)]), (200, 206, 220))
        for row in range(4):
            c.paint(*rounded_rect(59, 60 + row * 7, 77, 63 + row * 7, 1), (150, 170, 200))
        colour = OUT_CABLE
        c.paint(*polygon([(88, 62), (100, 69), (88, 76)]), colour)
        c.paint(*rounded_rect(84, 66, 92, 72, 1), colour)


def draw_interface(c):
    # USB lead from the interface up to the laptop.
    c.paint(*polyline([(75, 130), (75, 122), (72, 116)], 3), (120, 126, 140))
    c.paint(*rounded_rect(36, 128, 106, 174, 6), (82, 90, 108))
    draw_text(c, "OUT", 46, INTERFACE_OUT[1] - 3, 1, WHITE)
    draw_text(c, "IN", 46, INTERFACE_IN[1] - 3, 1, WHITE)
    for socket in (INTERFACE_IN, INTERFACE_OUT):
        c.paint(*circle(socket[0], socket[1], 9), (30, 34, 44))


def draw_cables(c):
    for path, colour in ((IN_PATH, IN_CABLE), (OUT_PATH, OUT_CABLE)):
        dark = mix(colour, (0, 0, 0), 0.3)
        c.paint(*polyline(path, 6), dark)
        c.paint(*polyline(path, 4), colour)
        start, end = path[0], path[-1]
        c.paint(*circle(start[0], start[1], 7.5), dark)
        c.paint(*circle(start[0], start[1], 5.5), colour)
        c.paint(*rounded_rect(end[0] - 14, end[1] - 5, end[0] + 2, end[1] + 5, 2), dark)
        c.paint(*rounded_rect(end[0] - 12, end[1] - 3.5, end[0], end[1] + 3.5, 1.5), colour)


def draw_data(c, frame):
    """Messages travelling along the interface's OUT cable; the alternate frame moves them on."""
    count = len(OUT_PATH)
    for step in range(5):
        t = (step * 0.2 + 0.08 + frame * 0.1) % 1.0
        x, y = OUT_PATH[min(count - 1, int(t * (count - 1)))]
        c.paint(*circle(x, y, 4.5), (60, 40, 20))
        c.paint(*circle(x, y, 3), WHITE)


def draw_korvane(c, power, display=None, frame=0, write_lit=False):
    c.paint(*rounded_rect(160, 60, 394, 160, 9), (30, 34, 46))
    c.paint(*rounded_rect(162, 62, 392, 158, 8), lambda x, y: mix((74, 82, 104), (46, 52, 68), (y - 62) / 96))
    draw_text(c, "IN", 168, 79, 1, WHITE)
    draw_text(c, "OUT", 168, 101, 1, WHITE)
    draw_text(c, "KORVANE", 194, 101, 1, (190, 198, 214))
    # Display.
    lit = power and display is not None
    c.paint(*rounded_rect(192, 70, 252, 96, 3), (20, 24, 30))
    c.paint(*rounded_rect(194, 72, 250, 94, 2), (130, 214, 160) if lit else (44, 56, 52))
    if lit and display == "name":
        draw_text_centred(c, "KV512", 222, 79, 1, (24, 70, 40))
    elif lit and display == "progress":
        c.paint(*rounded_rect(198, 82, 246, 89, 1.5), (24, 70, 40))
        filled = 14 + 12 * frame
        c.paint(*rounded_rect(200, 84, 200 + filled, 87, 1), (130, 214, 160))
        draw_text_centred(c, "UPDATE", 222, 74, 1, (24, 70, 40))
    # Knobs.
    for x in (266, 288, 310):
        c.paint(*circle(x, 83, 8), (26, 30, 38))
        c.paint(*circle(x, 83, 6.5), (160, 166, 180))
        c.paint(*polyline([(x, 83), (x - 3, 78)], 1.6), (40, 44, 54))
    # [ Write ].
    c.paint(*rounded_rect(326, 74, 352, 90, 3), (255, 120, 100) if write_lit else STOP)
    draw_text_centred(c, "WRITE", 339, 94, 1, WHITE)
    # Power switch and its lamp.
    c.paint(*rounded_rect(366, 70, 384, 94, 3), (20, 22, 28))
    if power:
        c.paint(*rounded_rect(368, 72, 382, 82, 2), (210, 214, 222))
    else:
        c.paint(*rounded_rect(368, 82, 382, 92, 2), (120, 124, 134))
    c.paint(*circle(375, 101, 3.2), (90, 230, 120) if power else (60, 64, 70))
    # Keys.
    left, right, top, bottom = 170, 386, 112, 153
    keys = 22
    key = (right - left) / keys
    c.paint(*rounded_rect(left - 2, top - 2, right + 2, bottom + 2, 2), (20, 22, 28))
    for i in range(keys):
        x = left + i * key
        c.paint(*rounded_rect(x + 0.6, top, x + key - 0.6, bottom, 1.5), (246, 246, 244))
    for i in range(keys - 1):
        if i % 7 in (0, 1, 3, 4, 5):
            x = left + (i + 1) * key
            c.paint(*rounded_rect(x - 2.8, top, x + 2.8, top + 25, 1.2), (28, 30, 36))


def draw_badge(c, kind):
    x, y = 142, 34
    colour = GOOD if kind == "found" else WARN
    c.paint(*circle(x, y, 16), mix(colour, (0, 0, 0), 0.25))
    c.paint(*circle(x, y, 14.5), colour)
    if kind == "found":
        c.paint(*polyline([(x - 7, y), (x - 2, y + 6), (x + 8, y - 6)], 4), WHITE)
    else:
        draw_text_centred(c, "?", x, y - 10, 3, WHITE)


def draw_callout(c, text, box_x, box_y, target, colour):
    """A label with an arrow down to what it is about."""
    width = text_width(text, 2) + 14
    box = (box_x - width / 2, box_y, box_x + width / 2, box_y + 22)
    c.paint(*polyline([(box_x, box_y + 20), (target[0], target[1] - 8)], 3), colour)
    tip = target
    c.paint(*polygon([(tip[0], tip[1]), (tip[0] - 6, tip[1] - 10), (tip[0] + 6, tip[1] - 10)]), colour)
    c.paint(*rounded_rect(*box, 6), colour)
    draw_text_centred(c, text, box_x, box_y + 4, 2, WHITE)


def draw_finger(c, pressing):
    """A finger from above on [ Write ]."""
    x = 339
    tip = 80 if pressing else 70
    c.paint(*rounded_rect(x - 8, tip - 62, x + 8, tip, 7.5), mix(SKIN, (120, 70, 40), 0.35))
    c.paint(*rounded_rect(x - 7, tip - 62, x + 7, tip - 1, 6.5), SKIN)
    c.paint(*rounded_rect(x - 4, tip - 12, x + 4, tip - 3, 3), (248, 220, 200))
    if pressing:
        for dx in (-14, 14):
            c.paint(*polyline([(x + dx, 80), (x + dx * 1.4, 76)], 2), WHITE)


def scene(screen="app", power=True, display="name", frame=0, data=None, write=None):
    c = Canvas(WIDTH, HEIGHT)
    c.vertical_gradient((240, 244, 250), (214, 224, 238))
    c.paint(*rounded_rect(150, 160, 398, 168, 4), (196, 206, 222))
    draw_computer(c, screen)
    draw_interface(c)
    draw_korvane(c, power, display, frame, write_lit=write is not None)
    draw_cables(c)
    if data is not None:
        draw_data(c, data)
    return c


def not_found():
    c = scene(power=False, display=None)
    draw_badge(c, "question")
    draw_callout(c, "ON", 375, 14, (375, 68), WARN)
    return c


def connected():
    c = scene()
    draw_badge(c, "found")
    return c


def turn_off():
    c = scene()
    draw_callout(c, "OFF", 375, 14, (375, 68), STOP)
    return c


def hold_write():
    c = scene(power=False, display=None, write="hold")
    draw_finger(c, pressing=True)
    draw_callout(c, "HOLD", 286, 14, (326, 72), STOP)
    draw_callout(c, "ON", 375, 30, (375, 68), GOOD)
    return c


def installing(frame):
    c = scene(screen="firmware", display="progress", frame=frame, data=frame, write="hold")
    draw_finger(c, pressing=True)
    return c


def restore():
    c = scene(screen="backup", data=0, write="press")
    draw_finger(c, pressing=True)
    draw_callout(c, "PRESS", 280, 14, (326, 72), STOP)
    return c


PICTURES = {
    "136_connected.bmp": connected,
    "137_turn_off.bmp": turn_off,
    "138_hold_write.bmp": hold_write,
    "139_not_found.bmp": not_found,
    "140_installing.bmp": lambda: installing(0),
    "143_restore.bmp": restore,
    "1007_installing_alt.bmp": lambda: installing(1),
}


# --- Icons, drawn on a 32-unit grid and scaled to each size.

def icon_canvas(size):
    return Canvas(size, size, (0, 0, 0), alpha=True), size / 32.0


def keyboard(c, u, x0, y0, x1, y1):
    keys = 5
    width = (x1 - x0) / keys
    for i in range(keys):
        c.paint(*rounded_rect((x0 + i * width) * u + 0.4, y0 * u, (x0 + (i + 1) * width) * u - 0.4, y1 * u, 0.8 * u), WHITE)
    for i in (1, 2, 4):
        x = x0 + i * width
        c.paint(*rounded_rect((x - 1.2) * u, y0 * u, (x + 1.2) * u, (y0 + (y1 - y0) * 0.58) * u, 0.5 * u), INK)


def app_icon(size):
    c, u = icon_canvas(size)
    c.paint(*rounded_rect(1 * u, 1 * u, 31 * u, 31 * u, 7 * u), lambda x, y: mix((70, 130, 220), (34, 72, 150), y / size))
    keyboard(c, u, 5, 16, 27, 27)
    # The update arrow above the keys.
    c.paint(*polygon([(16 * u, 4 * u), (23 * u, 10.5 * u), (9 * u, 10.5 * u)]), OUT_CABLE)
    c.paint(*rounded_rect(13.5 * u, 9.5 * u, 18.5 * u, 14 * u, 0.6 * u), OUT_CABLE)
    return c


def instrument_box(c, u):
    c.paint(*rounded_rect(2 * u, 17 * u, 30 * u, 30 * u, 3 * u), (58, 64, 82))
    keyboard(c, u, 5, 22, 27, 28)


def down_arrow(c, u, colour, x=16):
    c.paint(*rounded_rect((x - 3) * u, 2 * u, (x + 3) * u, 10 * u, 1 * u), colour)
    c.paint(*polygon([((x - 7.5) * u, 9 * u), ((x + 7.5) * u, 9 * u), (x * u, 16.5 * u)]), colour)


def restore_icon(size):
    # Back into the instrument.
    c, u = icon_canvas(size)
    instrument_box(c, u)
    down_arrow(c, u, OUT_CABLE)
    return c


def backup_icon(size):
    # Into a file.
    c, u = icon_canvas(size)
    c.paint(*polygon([(6 * u, 12 * u), (20 * u, 12 * u), (26 * u, 18 * u), (26 * u, 31 * u), (6 * u, 31 * u)]), (120, 130, 150))
    c.paint(*polygon([(7.5 * u, 13.5 * u), (19.4 * u, 13.5 * u), (24.5 * u, 18.6 * u), (24.5 * u, 29.5 * u), (7.5 * u, 29.5 * u)]), WHITE)
    for row in range(3):
        c.paint(*rounded_rect(10 * u, (20 + row * 3) * u, 22 * u, (21.4 + row * 3) * u, 0.5 * u), (150, 170, 200))
    down_arrow(c, u, GOOD)
    return c


def update_icon(size):
    # A chip taking new firmware.
    c, u = icon_canvas(size)
    for i in range(4):
        y = (15 + i * 4) * u
        c.paint(*rounded_rect(3 * u, y, 29 * u, y + 1.6 * u, 0.5 * u), (150, 156, 170))
    c.paint(*rounded_rect(7 * u, 12 * u, 25 * u, 31 * u, 2 * u), (50, 56, 72))
    c.paint(*ring(16 * u, 21.5 * u, 3.5 * u, 1.5 * u), (120, 200, 150))
    c.paint(*polygon([(16 * u, 1 * u), (23.5 * u, 8 * u), (8.5 * u, 8 * u)]), OUT_CABLE)
    c.paint(*rounded_rect(13.5 * u, 7 * u, 18.5 * u, 11.5 * u, 0.6 * u), OUT_CABLE)
    return c


ICONS = {
    "128_application.ico": (app_icon, [16, 24, 32, 48, 64, 256]),
    "132_restore.ico": (restore_icon, [16, 24, 32]),
    "133_backup.ico": (backup_icon, [16, 24, 32]),
    "135_update.ico": (update_icon, [32]),
}


def rgba_rows(canvas):
    rows = canvas.rgb_rows()
    return [[rows[y][x] + (int(round(canvas.alpha[y * canvas.width + x] * 255)),) for x in range(canvas.width)]
            for y in range(canvas.height)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "KVFwUpdate", "res", "artwork")
    os.makedirs(folder, exist_ok=True)
    for name, draw in PICTURES.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(bmp8(draw().rgb_rows()))
    for name, (draw, sizes) in ICONS.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(ico([(size, rgba_rows(draw(size))) for size in sizes]))


if __name__ == "__main__":
    main()
