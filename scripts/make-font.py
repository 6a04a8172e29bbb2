#!/usr/bin/python3
"""Makes the program's own font, Kestrova Sans, from the system's Noto Sans CJK SC.

The full collections hold 65,535 glyphs each (19-20 MB); opening them and reading their large
layout tables costs start-up time and several MiB of resident memory. The program's texts need a
few thousand characters, so this keeps those (every character of the translation file), Latin,
punctuation, full-width forms, arrows and the 3,755 common characters of GB 2312 level 1, with
their hinting and horizontal layout only. Anything else still shows through the system's font.

The font is under the SIL Open Font License: a modified version may not keep the original's name,
so the family is renamed, and OFL.txt is written beside it from the system package's copyright.

Usage: scripts/make-font.py [--source-dir DIR] [--out-dir assets/fonts]
Needs Debian's fonts-noto-cjk and python3-fonttools (apt-get install python3-fonttools).
"""

import argparse
import collections
import io
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

try:
    from fontTools import subset
    from fontTools.ttLib import TTCollection, TTFont
    from fontTools.ttLib.sfnt import SFNTReader, SFNTWriter
except ImportError:
    sys.exit("make-font: fontTools is missing; install it with: apt-get install python3-fonttools")

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_FAMILY = "Noto Sans CJK SC"
FAMILY = "Kestrova Sans"
WEIGHTS = {"Regular": "NotoSansCJK-Regular.ttc", "Bold": "NotoSansCJK-Bold.ttc"}
COPYRIGHT_FILE = pathlib.Path("/usr/share/doc/fonts-noto-cjk/copyright")

# Ranges every text may draw from besides the translations' own characters.
RANGES = [
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x00FF),  # Latin-1
    (0x0100, 0x017F),  # Latin Extended-A
    (0x2000, 0x206F),  # general punctuation
    (0x2190, 0x21FF),  # arrows
    (0x3000, 0x303F),  # CJK symbols and punctuation
    (0xFF00, 0xFFEF),  # full-width forms
]
EXTRA = "×·–—…"
# Written in this order: what every text reads (metrics, character map, layout) lies together in
# the first pages, the outlines after it.
TABLE_ORDER = ["head", "hhea", "maxp", "OS/2", "name", "cmap", "post", "hmtx", "GSUB", "GPOS", "CFF "]
# The features HarfBuzz applies to horizontal text; vertical forms and alternates are left out.
FEATURES = ["ccmp", "locl", "rlig", "rvrn", "mark", "mkmk", "liga", "clig", "calt", "kern", "rclt",
            "curs", "ltra", "ltrm"]


def translation_characters(path):
    """Every character of the translation file's texts, with how often it occurs."""
    chars = collections.Counter()
    for element in ElementTree.parse(path).iter():
        if element.tag in ("source", "translation", "numerusform") and element.text:
            chars.update(element.text)
    return chars


def gb2312_level1():
    chars = set()
    for row in range(0xB0, 0xD8):
        for cell in range(0xA1, 0xFF):
            try:
                chars.add(bytes([row, cell]).decode("gb2312"))
            except UnicodeDecodeError:
                pass  # the last row ends at 0xD7F9
    return chars


def wanted_codepoints(translations):
    chars = set(translation_characters(translations)) | gb2312_level1() | set(EXTRA)
    for first, last in RANGES:
        chars.update(chr(c) for c in range(first, last + 1))
    return sorted(ord(c) for c in chars if c.isprintable() or c == "\u3000")


def sc_face(collection_path):
    collection = TTCollection(str(collection_path))
    for font in collection.fonts:
        if font["name"].getDebugName(1) == SOURCE_FAMILY:
            return font
    sys.exit(f"make-font: {collection_path} holds no face named {SOURCE_FAMILY}")


def rename(font, weight):
    """The family, full and PostScript names become the program's own; copyright and licence stay."""
    names = font["name"]
    version = names.getDebugName(5) or ""
    postscript = FAMILY.replace(" ", "") + "-" + weight
    keep = {0, 13, 14}
    names.names = [record for record in names.names if record.nameID in keep]
    for name_id, text in (
        (1, FAMILY),
        (2, weight),
        (3, f"{postscript};{version}"),
        (4, f"{FAMILY} {weight}"),
        (5, f"{version}; subset for Kestrova Studio"),
        (6, postscript),
    ):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    cff = font["CFF "].cff
    cff.fontNames = [postscript]
    top = cff.topDictIndex[0]
    for key in ("FullName", "FamilyName"):
        if hasattr(top, key):
            setattr(top, key, f"{FAMILY} {weight}" if key == "FullName" else FAMILY)
    if hasattr(top, "CIDFontName"):
        top.CIDFontName = postscript
    # The font dictionaries inside are named after the original too ("...-Regular-Ideographs").
    for private in getattr(top, "FDArray", []):
        parts = getattr(private, "FontName", "").split("-", 2)
        if len(parts) == 3:
            private.FontName = f"{postscript}-{parts[2]}"


def subtables(font, tag):
    for lookup in font[tag].table.LookupList.Lookup:
        for table in lookup.SubTable:
            yield getattr(table, "ExtSubTable", table)


def put_common_glyphs_first(font, counts):
    """Numbers the glyphs by how often the program's texts use their characters.

    The font is read in place from the mapped program, and the system maps a file in blocks of
    several pages around each page read: the outlines of a page's texts, spread over the whole
    font, made most of it resident. Numbered by use, they lie side by side in a few blocks.
    """
    for tag in font.keys():
        font[tag]  # every table is read by glyph name before the numbers change
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    uses = collections.Counter()
    for char, count in counts.items():
        if ord(char) in cmap:
            uses[cmap[ord(char)]] += count
    rank = {name: number for number, name in enumerate(order)}
    new_order = [order[0]] + sorted(order[1:], key=lambda name: (-uses[name], rank[name]))
    indices = [rank[name] for name in new_order]

    # The outlines and their font dictionaries are stored by glyph number: they move alike.
    top = font["CFF "].cff.topDictIndex[0]
    outlines = top.CharStrings.charStringsIndex
    for number in range(len(outlines)):
        outlines[number]  # read every outline before the index forgets where they were
    outlines.items = [outlines.items[number] for number in indices]
    for attribute in ("file", "offsets"):
        if hasattr(outlines, attribute):
            delattr(outlines, attribute)
    if hasattr(top, "FDSelect"):
        top.FDSelect.format = None
        top.FDSelect.gidArray = [top.FDSelect.gidArray[number] for number in indices]
    top.CharStrings.charStrings = {name: number for number, name in enumerate(new_order)}
    top.charset = new_order
    font.setGlyphOrder(new_order)

    # Substitutions are kept by glyph name and sorted when written; pair kerning keeps its
    # coverage and pair lists in glyph order, which is looked up by halving: sort them again.
    number = font.getGlyphID
    for table in subtables(font, "GPOS"):
        if table.LookupType != 2:
            sys.exit(f"make-font: positioning lookup type {table.LookupType} cannot be renumbered yet")
        if table.Format == 1:
            pairs = sorted(zip(table.Coverage.glyphs, table.PairSet), key=lambda pair: number(pair[0]))
            table.Coverage.glyphs = [glyph for glyph, _ in pairs]
            table.PairSet = [pair_set for _, pair_set in pairs]
            for pair_set in table.PairSet:
                pair_set.PairValueRecord.sort(key=lambda record: number(record.SecondGlyph))
        else:
            table.Coverage.glyphs.sort(key=number)
    for table in subtables(font, "GSUB"):
        if table.LookupType not in (1, 4):
            sys.exit(f"make-font: substitution lookup type {table.LookupType} cannot be renumbered yet")


def number_outlines_densely(data):
    """Gives the outlines the numbers 1, 2, 3 ... in glyph order (their identity ordering keeps them
    meaningless otherwise). FreeType keeps a table as long as the highest number for each face; the
    subset kept the source's numbers, up to 65,512. Only the outline table changes: the others name
    glyphs by their place, which stays."""
    font = TTFont(io.BytesIO(data), recalcTimestamp=False)
    order = font.getGlyphOrder()
    top = font["CFF "].cff.topDictIndex[0]
    dense = [order[0]] + [f"cid{number:05d}" for number in range(1, len(order))]
    top.CharStrings.charStrings = {name: number for number, name in enumerate(dense)}
    top.charset = dense
    top.CIDCount = len(dense)
    font.setGlyphOrder(dense)
    buffer = io.BytesIO()
    font.save(buffer)
    return buffer.getvalue()


def small_tables_first(data):
    reader = SFNTReader(io.BytesIO(data))
    tags = [tag for tag in TABLE_ORDER if tag in reader.tables]
    tags += sorted(tag for tag in reader.tables if tag not in TABLE_ORDER)
    buffer = io.BytesIO()
    writer = SFNTWriter(buffer, len(tags), reader.sfntVersion)
    for tag in tags:
        writer[tag] = reader[tag]
    writer.close()
    return buffer.getvalue()


def make(weight, source, codepoints, counts, out_dir):
    font = sc_face(source)
    options = subset.Options()
    options.layout_features = FEATURES
    options.hinting = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.drop_tables += ["vhea", "vmtx", "VORG"]
    options.notdef_outline = True
    # Each outline whole: drawing a glyph then reads that outline only, not the shared pieces
    # spread over the file (about 4 % larger, and a quarter less of it resident).
    options.desubroutinize = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)
    rename(font, weight)
    # The source's date stays, so running the script again changes nothing.
    font.recalcTimestamp = False
    buffer = io.BytesIO()
    font.save(buffer)
    # Read back, its outlines are an index that can be put in a new order.
    font = TTFont(io.BytesIO(buffer.getvalue()), recalcTimestamp=False)
    put_common_glyphs_first(font, counts)
    buffer = io.BytesIO()
    font.save(buffer)
    target = out_dir / f"{FAMILY.replace(' ', '')}-{weight}.otf"
    target.write_bytes(small_tables_first(number_outlines_densely(buffer.getvalue())))
    return target, len(font.getGlyphOrder())


def write_licence(out_dir, copyright_notice):
    text = COPYRIGHT_FILE.read_text(encoding="utf-8")
    match = re.search(r"^License: SIL-1\.1\n((?: .*\n)+)", text, re.MULTILINE)
    if not match:
        sys.exit(f"make-font: no SIL Open Font License text in {COPYRIGHT_FILE}")
    body = "\n".join("" if line == " ." else line[1:] for line in match.group(1).splitlines())
    header = (f"{FAMILY} is a subset of {SOURCE_FAMILY}, renamed as the licence asks of a modified version.\n\n"
              f"{copyright_notice}\n\n")
    (out_dir / "OFL.txt").write_text(header + body.strip("\n") + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", default="/usr/share/fonts/opentype/noto", type=pathlib.Path)
    parser.add_argument("--out-dir", default=ROOT / "assets" / "fonts", type=pathlib.Path)
    parser.add_argument("--translations", default=ROOT / "translations" / "kestrova_en.ts", type=pathlib.Path)
    args = parser.parse_args()

    codepoints = wanted_codepoints(args.translations)
    counts = translation_characters(args.translations)
    args.out_dir.mkdir(parents=True, exist_ok=True)
    notice = None
    for weight, file_name in WEIGHTS.items():
        source = args.source_dir / file_name
        if not source.exists():
            sys.exit(f"make-font: {source} is missing; install it with: apt-get install fonts-noto-cjk")
        target, glyphs = make(weight, source, codepoints, counts, args.out_dir)
        notice = notice or sc_face(source)["name"].getDebugName(0)
        print(f"{target.relative_to(ROOT) if target.is_relative_to(ROOT) else target}: "
              f"{glyphs} glyphs, {target.stat().st_size} bytes")
    write_licence(args.out_dir, notice)


if __name__ == "__main__":
    main()
