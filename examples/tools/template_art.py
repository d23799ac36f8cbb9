"""What the template generators share: a row of ANSI art is a list of
segments (plain CP437 text, a Colour, a Field), measured in the columns it
draws and rendered as the bytes of the template.

A Field is "@" and its code, then ESC[nC: vornel writes the figure and
steps back over it, and the cursor-forward skips the n columns the art
leaves for it.
"""

ESC = "\x1b"
WIDTH = 79


class Colour:
    def __init__(self, *params):
        self.text = ESC + "[" + ";".join(str(p) for p in params) + "m"


class Field:
    """A figure: the placeholder and the blank run of the art it fills."""

    def __init__(self, code, width):
        self.code = code
        self.width = width


def columns(segments):
    return sum(s.width if isinstance(s, Field) else 0 if isinstance(s, Colour) else len(s)
               for s in segments)


def render(segments):
    out = ""
    for s in segments:
        if isinstance(s, Field):
            out += "@" + s.code + ESC + "[" + str(s.width) + "C"
        elif isinstance(s, Colour):
            out += s.text
        else:
            assert "@" not in s, "a stray @ would be read as a placeholder"
            out += s
    return out
