"""Level maps in Tiled's TMX format.

The writer emits exactly what Tiled 1.8 itself saves for such a map (attribute order, one-space
indentation, properties sorted by name, CSV tile data), so that opening a map in Tiled and saving it
again changes nothing, and a map edited in Tiled reads back like a generated one.
"""
import struct
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field
from xml.sax.saxutils import quoteattr

TILE_SIZE = 32
MAP_HEIGHT = 10                      # tiles; the height carries no meaning, it gives room in Tiled
TILESET_NAME = "tiledMapPng"
TILESET_IMAGE = "tiledMapPng.png"    # beside the maps: Resources/levelData/tiledMapPng.png
GROUP = "object1"
LAUNCH = "cF"
LAUNCH_KEYS = ("monsterId", "initPosX", "initPosY", "degree", "velocity")


@dataclass
class MapObject:
    id: int
    name: str
    type: str
    x: str                  # the attribute texts, as Tiled wrote them
    y: str
    properties: dict = field(default_factory=dict)   # name -> value text

    @property
    def ix(self):
        return to_int(self.x)

    @property
    def iy(self):
        return to_int(self.y)


@dataclass
class LevelMap:
    width: int              # tiles
    height: int
    tile_width: int
    tile_height: int
    orientation: str
    objects: list           # MapObject of the group "object1", in file order
    has_group: bool = True
    image: tuple = None     # (source, width, height) of the tileset picture as the map states it


def to_int(text):
    """Integer value of a text the way the fight reads it: digits after a decimal point are
    ignored, anything unreadable is 0."""
    text = (text or "").strip()
    sign = -1 if text.startswith("-") else 1
    digits = ""
    for ch in text.lstrip("+-"):
        if not ch.isdigit():
            break
        digits += ch
    return sign * int(digits) if digits else 0


def write(width, objects, image_size, height=MAP_HEIGHT):
    """The TMX text of a map `width` tiles wide holding `objects` (MapObject, ids from 1), over
    the tile picture of `image_size` (width, height in pixels)."""
    q = quoteattr
    columns = image_size[0] // TILE_SIZE
    count = columns * (image_size[1] // TILE_SIZE)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down"'
           f' width="{width}" height="{height}" tilewidth="{TILE_SIZE}" tileheight="{TILE_SIZE}"'
           f' infinite="0" nextlayerid="3" nextobjectid="{len(objects) + 1}">',
           f' <tileset firstgid="1" name="{TILESET_NAME}" tilewidth="{TILE_SIZE}"'
           f' tileheight="{TILE_SIZE}" tilecount="{count}" columns="{columns}">',
           f'  <image source="{TILESET_IMAGE}" width="{image_size[0]}" height="{image_size[1]}"/>',
           ' </tileset>',
           f' <layer id="1" name="timeline" width="{width}" height="{height}">',
           '  <data encoding="csv">']
    row = ",".join(["0"] * width)
    out.append(",\n".join([row] * height))
    out += ['</data>', ' </layer>', f' <objectgroup id="2" name="{GROUP}">']
    for o in objects:
        out.append(f'  <object id="{o.id}" name={q(o.name)} type={q(o.type)} x="{o.x}" y="{o.y}">')
        if o.properties:
            out.append('   <properties>')
            for name in sorted(o.properties):
                out.append(f'    <property name={q(name)} type="int" value={q(o.properties[name])}/>')
            out.append('   </properties>')
        out += ['   <point/>', '  </object>']
    out += [' </objectgroup>', '</map>']
    return "\n".join(out) + "\n"


def read(path):
    """Reads a level map; raises ValueError with the reason when it is not one."""
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as err:
        raise ValueError(f"not a readable TMX file: {err}") from None
    if root.tag != "map":
        raise ValueError("the root element is not <map>")

    def attr_int(el, name):
        try:
            return int(el.get(name, ""))
        except ValueError:
            raise ValueError(f"<{el.tag}> has no whole-number {name!r}") from None

    group = next((g for g in root.iter("objectgroup") if g.get("name") == GROUP), None)
    objects = []
    for el in (group.findall("object") if group is not None else []):
        props = {p.get("name", ""): p.get("value", p.text or "")
                 for p in el.findall("properties/property")}
        objects.append(MapObject(attr_int(el, "id"), el.get("name", ""), el.get("type", ""),
                                 el.get("x", "0"), el.get("y", "0"), props))
    img = root.find("tileset/image")
    image = None
    if img is not None:
        image = (img.get("source", ""), to_int(img.get("width")), to_int(img.get("height")))
    return LevelMap(attr_int(root, "width"), attr_int(root, "height"),
                    attr_int(root, "tilewidth"), attr_int(root, "tileheight"),
                    root.get("orientation", ""), objects, group is not None, image)


def png_size(path):
    """(width, height) of a PNG file."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    return struct.unpack(">II", head[16:24])
