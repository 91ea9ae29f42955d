"""Drawing helpers for the dinosaur parts.

Geometry is written in model space: y up, the origin on the ground under the model, one unit per art
pixel. Shapes turn into SVG path data (y down) when a part is written. Every part is drawn in grey
levels only; its colour comes from the rig's tint, so the same sprite serves every colour variant and
the grey look of the locked showcase.
"""

import math

OUTLINE = "#2b2b2b"
STROKE = 5.0


class Shape:
    """One filled or stroked path. `pts` are sample points in model space (for bounds)."""

    def __init__(self, d, pts, style, **opts):
        self.d = d
        self.pts = pts
        self.style = style
        self.opts = opts


def _fmt(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def _svgpt(p):
    return f"{_fmt(p[0])},{_fmt(-p[1])}"


def _cubic(p0, c1, c2, p1, n=8):
    out = []
    for i in range(1, n + 1):
        t = i / n
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * p1[0],
                    u * u * u * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * p1[1]))
    return out


def smooth_path(points, closed=True, tension=1.0):
    """Catmull-Rom curve through `points`, as SVG path data plus sample points."""
    n = len(points)
    if n < 2:
        raise ValueError("need two points")
    d = ["M" + _svgpt(points[0])]
    pts = [points[0]]
    count = n if closed else n - 1
    for i in range(count):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[-1]
        k = tension / 6.0
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d.append("C" + " ".join(_svgpt(q) for q in (c1, c2, p2)))
        pts += _cubic(p1, c1, c2, p2)
    if closed:
        d.append("Z")
    return " ".join(d), pts


def poly_path(points, closed=True):
    d = "M" + " L".join(_svgpt(p) for p in points) + (" Z" if closed else "")
    return d, list(points)


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=12):
    a = math.radians(rot)
    out = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        out.append((cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)))
    return out


# Shape constructors -------------------------------------------------------------------------------

def blob(points, style="body", tension=1.0, **opts):
    d, pts = smooth_path(points, True, tension)
    return Shape(d, pts, style, **opts)


def ellipse(cx, cy, rx, ry, rot=0.0, style="body", **opts):
    return blob(ellipse_pts(cx, cy, rx, ry, rot, 12), style, **opts)


def polygon(points, style="body", **opts):
    d, pts = poly_path(points, True)
    return Shape(d, pts, style, **opts)


def line(points, width=4.0, smooth=True, style="line", **opts):
    if smooth and len(points) > 2:
        d, pts = smooth_path(points, False)
    else:
        d, pts = poly_path(points, False)
    return Shape(d, pts, style, width=width, **opts)


def circle(cx, cy, r, style="body", **opts):
    return ellipse(cx, cy, r, r, 0, style, **opts)


# Styles -------------------------------------------------------------------------------------------
#   body   shaded fill (light on top, darker below) with the outline
#   flat   plain light fill with the outline
#   hl     soft white highlight, no outline
#   shadow soft dark patch, no outline
#   line   outline-coloured stroke only
#   dark   outline-coloured fill (nostrils, pupils)
#   white  white fill with the outline (eyes, teeth)
#   glint  white fill, no outline
#   soft   radial glow: white centre fading out (special looks)

def _style_attrs(shape, gid):
    s = shape.style
    o = shape.opts
    sw = o.get("width", STROKE)
    if s == "body":
        return f'fill="url(#{gid})" stroke="{OUTLINE}" stroke-width="{_fmt(sw)}" stroke-linejoin="round"'
    if s == "flat":
        return f'fill="{o.get("fill", "#e6e6e6")}" stroke="{OUTLINE}" stroke-width="{_fmt(sw)}" stroke-linejoin="round"'
    if s == "hl":
        return f'fill="#ffffff" fill-opacity="{o.get("opacity", 0.55)}"'
    if s == "shadow":
        return f'fill="#000000" fill-opacity="{o.get("opacity", 0.13)}"'
    if s == "line":
        return (f'fill="none" stroke="{o.get("color", OUTLINE)}" stroke-width="{_fmt(sw)}" '
                f'stroke-linecap="round" stroke-linejoin="round"')
    if s == "dark":
        return f'fill="{OUTLINE}"'
    if s == "white":
        return f'fill="{o.get("fill", "#ffffff")}" stroke="{OUTLINE}" stroke-width="{_fmt(sw)}" stroke-linejoin="round"'
    if s == "glint":
        return f'fill="#ffffff" fill-opacity="{o.get("opacity", 1.0)}"'
    if s == "soft":
        return f'fill="url(#{gid}r)"'
    raise ValueError(s)


def bounds(shapes, pad=None):
    xs, ys = [], []
    for sh in shapes:
        w = sh.opts.get("width", STROKE) if sh.style in ("body", "flat", "line", "white") else 0
        for (x, y) in sh.pts:
            xs += [x - w / 2, x + w / 2]
            ys += [y - w / 2, y + w / 2]
    p = 2.0 if pad is None else pad
    return min(xs) - p, min(ys) - p, max(xs) + p, max(ys) + p


def integer_box(box):
    """Grows a box to whole-unit width and height so one unit is exactly one pixel."""
    x0, y0, x1, y1 = box
    w = math.ceil(x1 - x0)
    h = math.ceil(y1 - y0)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2


def render_svg(shapes, box, mask=None, clip=None, top="#f2f2f2", bottom="#b4b4b4"):
    """An SVG document drawing `shapes` inside `box` (model space). `mask` shapes limit the drawing to
    their inside minus their outline band (a belly inside a body); `clip` limits it to their inside."""
    x0, y0, x1, y1 = box
    w, h = round(x1 - x0), round(y1 - y0)
    vb = f"{_fmt(x0)} {_fmt(-y1)} {w} {h}"
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">']
    out.append("<defs>")
    out.append(f'<linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
               f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')
    out.append('<radialGradient id="gr"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
               '<stop offset="0.55" stop-color="#ffffff" stop-opacity="0.45"/>'
               '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    group_attr = ""
    if mask:
        out.append(f'<mask id="m" maskUnits="userSpaceOnUse" x="{_fmt(x0)}" y="{_fmt(-y1)}" width="{w}" height="{h}">')
        for m in mask:
            out.append(f'<path d="{m.d}" fill="#ffffff" stroke="#000000" stroke-width="{_fmt(STROKE + 0.5)}"/>')
        out.append("</mask>")
        group_attr = ' mask="url(#m)"'
    elif clip:
        out.append('<clipPath id="c">')
        for c in clip:
            out.append(f'<path d="{c.d}"/>')
        out.append("</clipPath>")
        group_attr = ' clip-path="url(#c)"'
    out.append("</defs>")
    out.append(f"<g{group_attr}>")
    for i, sh in enumerate(shapes):
        out.append(f'<path d="{sh.d}" {_style_attrs(sh, "g")}/>')
    out.append("</g></svg>")
    return "\n".join(out) + "\n"
