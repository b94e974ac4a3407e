"""What a user sees of the window's colours, by the pixels on the screen: contrasts as WCAG 2 measures
them, the caption on its yellow, texts and the selected text, the focus mark, boundaries, the
window's face."""
import collections

from program import designed_bounds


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
