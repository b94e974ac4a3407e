"""What a user sees of the window's colours, by the pixels on the screen: contrasts as WCAG 2 measures
them, the caption on its yellow, texts and the selected text, the focus mark, boundaries, the
window's face."""
import collections

from desktops import wait_until
from program import CAPTION, designed_bounds


YELLOW = (255, 255, 0)


def check_caption_reads(test, desktop, window, dpi):
    """The input's caption shows on its yellow, and its text reads there: a contrast of at least 4.5
    to 1 (WCAG 2), by the pixels on the screen."""
    rows = desktop.pixels(window, *designed_bounds("Label1", dpi))
    test.assertEqual(background(rows), YELLOW, "the caption's background")
    test.assertGreaterEqual(text_contrast(rows), 4.5, "the caption's text on its yellow")


def background(rows):
    """The colour most pixels of a rectangle of colours show."""
    return collections.Counter(colour for row in rows for colour in row).most_common(1)[0][0]


def text_contrast(rows):
    """The contrast of the text in a rectangle of colours with its background, the colour most of
    its pixels show."""
    behind = background(rows)
    return max(contrast(colour, behind) for row in rows for colour in row)


def selection_contrast(desktop, window, dpi):
    """The contrast of the input's selected text with its highlight, by the pixels on the screen:
    the input's text is selected as the window opens. Returns it with the highlight's colour and
    the field's, which differ where a selection shows."""
    x, y, width, height = designed_bounds("Edit1", dpi)
    rows = desktop.pixels(window, x, y, width, height)
    field = rows[height // 2][width - 8]  # right of the text
    # The text's middle rows, from inside the frame to a third of the way across: the selection.
    selected = [c for row in rows[height // 2 - height // 6:height // 2 + height // 6] for c in row[6:width // 3]]
    highlight = collections.Counter(selected).most_common(1)[0][0]
    text = max(selected, key=lambda colour: contrast(colour, highlight))
    return contrast(text, highlight), highlight, field


def focus_change(before, after):
    """What the focus changed of a control's pixels (rows of colours without it and with it): how many
    changed at 3:1 or more, the contrast WCAG asks of a focus mark, and the median contrast of those."""
    strong = sorted(ratio for old_row, new_row in zip(before, after) for old, new in zip(old_row, new_row)
                    if (ratio := contrast(old, new)) >= 3.0)
    return len(strong), strong[len(strong) // 2] if strong else 1.0


def edge_against(rows, around):
    """How many of the outermost pixels of a rectangle of colours stand out from `around` at 3:1 or
    more (WCAG's contrast for a control's boundary), out of how many there are."""
    height, width = len(rows), len(rows[0])
    edge = [rows[y][x] for y in range(height) for x in range(width) if y in (0, height - 1) or x in (0, width - 1)]
    return sum(contrast(colour, around) >= 3.0 for colour in edge), len(edge)


def find_yellow(image):
    """The top left corner of the first yellow pixel of a screen's image, row by row: the input's
    caption's place."""
    width = image.size[0]
    first = next(i for i, colour in enumerate(image.getdata()) if colour == YELLOW)
    return first % width, first // width


def caption_bounds(image):
    """Where the input's caption's yellow is on a screen's image: its left, top, right and bottom
    pixels (ValueError where there is none)."""
    width = image.size[0]
    yellow = [i for i, colour in enumerate(image.getdata()) if colour == YELLOW]
    xs, ys = [i % width for i in yellow], [i // width for i in yellow]
    return min(xs), min(ys), max(xs), max(ys)


def caption_edge(image):
    """The input's caption on a screen's image: the size of its yellow, and how many pixels in the
    three rows and columns around it are of neither its yellow nor the window's face: the colours
    in between that a window enlarged or reduced by the compositor shows, none where it is drawn in
    the screen's own pixels."""
    pixels = image.load()
    left, top, right, bottom = caption_bounds(image)
    face = pixels[left - 4, (top + bottom) // 2]
    around = [(x, y) for x in range(left - 3, right + 4) for y in range(top - 3, bottom + 4)
              if not (left <= x <= right and top <= y <= bottom)]
    return (right - left + 1, bottom - top + 1), sum(pixels[p] not in (face, YELLOW) for p in around)


def ring(x, y, width, height):
    """The outermost pixels of a rectangle, each with the pixel just outside it and the one just
    inside it, as ((x, y), (outside x, y), (inside x, y)); at the corners, diagonally."""
    right, bottom = x + width - 1, y + height - 1
    for i in range(width):
        for edge, outward in [(y, -1), (bottom, 1)]:
            across = -1 if i == 0 else 1 if i == width - 1 else 0
            yield (x + i, edge), (x + i + across, edge + outward), (x + i - across, edge - outward)
    for j in range(1, height - 1):
        yield (x, y + j), (x - 1, y + j), (x + 1, y + j)
        yield (right, y + j), (right + 1, y + j), (right - 1, y + j)


def find_outline(image, size, colour):
    """The top left corner of a window of `size` on a screen's image whose outermost pixels are all
    of `colour`; None where there is none."""
    pixels = image.load()
    width, height = size
    for y in range(image.size[1] - height + 1):
        for x in range(image.size[0] - width + 1):
            corners = [(x, y), (x + width - 1, y), (x, y + height - 1), (x + width - 1, y + height - 1)]
            if all(pixels[c] == colour for c in corners) and \
                    all(pixels[p] == colour for p, _, _ in ring(x, y, width, height)):
                return x, y
    return None


def window_face(desktop, window):
    """The colour of the window's face, below the log and clear of every control."""
    return desktop.pixels(window, 2, window.get_geometry().height - 2, 1, 1)[0][0]


def luminance(colour):
    """The relative luminance of an (red, green, blue) colour, as WCAG 2 measures it."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    red, green, blue = colour
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue)


def contrast(a, b):
    """The contrast of two colours, from 1 (the same) to 21 (black and white), as WCAG 2 measures it."""
    lighter, darker = sorted([luminance(a), luminance(b)], reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def check_frames_stand_out(test, desktop, program):
    """Where the desktop leaves windows' frames to the program: the window's edge, and the warning
    box's, stand out at 3:1 from what lies behind them, by the pixels on the screen (see
    check_outline_stands_out)."""
    import pyatspi

    def window_named(name):
        return wait_until(lambda: next((w for w in program.accessible() if w is not None and w.name == name), None),
                          what=f"the window {name}")

    def size(window):
        box = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        return box.width, box.height
    main = window_named(CAPTION)
    label = program.control("Label1").queryComponent().getExtents(pyatspi.WINDOW_COORDS)

    def caption_shown():
        try:
            return find_yellow(desktop.screen())
        except StopIteration:
            return None
    yellow = wait_until(caption_shown, 30, "the window on the screen")
    window = (yellow[0] - label.x, yellow[1] - label.y, *size(main))
    pixels = desktop.screen().load()
    edge = pixels[window[0], window[1] + window[3] // 2]
    test.assertGreaterEqual(contrast(edge, pixels[window[0] + 1, window[1] + window[3] - 4]), 3.0,
                            "the window's edge on its face")
    check_outline_stands_out(test, pixels, window, None)

    program.set_text("Edit1", "abc")
    program.press("Button1")
    box = window_named("警告")
    box_size = size(box)
    corner = wait_until(lambda: find_outline(desktop.screen(), box_size, edge), 30,
                        f"the box of {box_size} outlined in {edge}")
    check_outline_stands_out(test, desktop.screen().load(), (*corner, *box_size), window)
    close = [child for child in box if child is not None and child.getRole() == pyatspi.ROLE_PANEL][0]
    [button for button in close if button is not None][0].queryAction().doAction(0)
    wait_until(lambda: all(w is None or w.name != "警告" for w in program.accessible()), what="the box to close")


def check_outline_stands_out(test, pixels, outline, over):
    """Each outermost pixel of the window at `outline` (x, y, width, height) stands out at 3:1 from
    the pixel just outside it, by the edge or by the face just inside it (where what lies behind is
    a dark line: a control's boundary, a text): where that is of the window at `over` (a window of
    the same face and fields), every one (from the face beyond that window's own edge, where the
    two meet); where it is the desktop's, all but a pixel in a hundred (where the rule under the
    title bar meets the edge, both dark)."""
    def behind_over(point):
        return over and over[0] <= point[0] < over[0] + over[2] and over[1] <= point[1] < over[1] + over[3]
    over_edge = {p for p, _, _ in ring(*over)} if over else set()

    def beyond(pixel, outside):
        # Where the window behind shows its own edge there (the two windows meet), its face beyond.
        return (2 * outside[0] - pixel[0], 2 * outside[1] - pixel[1]) if outside in over_edge else outside
    ring_pixels = list(ring(*outline))
    def stands_out(pixel, outside, inside):
        return max(contrast(pixels[pixel], pixels[outside]), contrast(pixels[inside], pixels[outside])) >= 3.0
    on_window = [p for p, outside, inside in ring_pixels
                 if behind_over(outside) and not stands_out(p, beyond(p, outside), inside)]
    test.assertEqual(on_window, [], f"the edge of the window at {outline} on the window behind it")
    on_desktop = [p for p, outside, inside in ring_pixels if not behind_over(outside) and
                  not stands_out(p, outside, inside)]
    test.assertLessEqual(len(on_desktop), len(ring_pixels) // 100,
                         f"the window at {outline} on the desktop, at {on_desktop[:20]}")
