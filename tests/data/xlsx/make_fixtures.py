"""Makes the workbooks the xlsx tests read.

Usage: /usr/bin/python3 make_fixtures.py OUTDIR

Workbooks that a spreadsheet library writes come from openpyxl; the ones that need parts openpyxl
does not write (rich text, inline strings, a sheet part named out of tab order) or that are broken
on purpose are zipped by hand.
"""
import datetime
import os
import struct
import sys
import zipfile

import openpyxl
from openpyxl.styles import Alignment

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


# --- made by openpyxl --------------------------------------------------------------------------

wb = openpyxl.Workbook()
first = wb.active
first.title = "첫째"
first["A1"] = "first sheet"
second = wb.create_sheet("둘째")
second["A1"] = "맛집"
second["A3"] = "카페"
second["C2"] = "elsewhere"
wb.active = 1
wb.save(path("two_sheets.xlsx"))

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "kinds"
ws["A1"] = 123
ws["A2"] = 1.5
ws["A3"] = '=A1&"x"'
ws["A4"] = True
ws["A5"] = "0123"
ws["A7"] = " 키워드"
ws["A8"] = 1000000
ws["B10"] = "b10"
ws["A1"].alignment = Alignment(horizontal="center", vertical="center")
ws.column_dimensions["A"].width = 20
ws.column_dimensions["C"].width = 13
wb.save(path("kinds.xlsx"))

wb = openpyxl.Workbook()
ws = wb.active
ws["B1"] = "x"
ws["C5"] = 3
wb.save(path("empty_a.xlsx"))

# --- zipped by hand ----------------------------------------------------------------------------

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
RNS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>'
    "</Relationships>"
)
CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    "</Types>"
)


def workbook_xml(sheets, active=None):
    view = "" if active is None else f'<bookViews><workbookView activeTab="{active}"/></bookViews>'
    items = "".join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, n in enumerate(sheets))
    return f'<?xml version="1.0" encoding="UTF-8"?><workbook {NS} {RNS}>{view}<sheets>{items}</sheets></workbook>'


def workbook_rels(targets, shared=True, styles=False):
    rels = "".join(
        f'<Relationship Id="rId{i + 1}" Type="{REL}/worksheet" Target="{t}"/>' for i, t in enumerate(targets)
    )
    if shared:
        rels += f'<Relationship Id="rIdS" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
    if styles:
        rels += f'<Relationship Id="rIdY" Type="{REL}/styles" Target="styles.xml"/>'
    return (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        + rels
        + "</Relationships>"
    )


def sheet_xml(rows):
    return f'<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><sheetData>{rows}</sheetData></worksheet>'


def sst(items):
    return f'<?xml version="1.0" encoding="UTF-8"?><sst {NS}>' + "".join(items) + "</sst>"


def write_zip(name, parts):
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, data in parts.items():
            z.writestr(part, data)


def simple_book(sheet, strings=None):
    parts = {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": PKG_RELS,
        "xl/workbook.xml": workbook_xml(["S"]),
        "xl/_rels/workbook.xml.rels": workbook_rels(["worksheets/sheet1.xml"], shared=strings is not None),
        "xl/worksheets/sheet1.xml": sheet,
    }
    if strings is not None:
        parts["xl/sharedStrings.xml"] = strings
    return parts


# A workbook as another program might write it: three sheets, the second active, its part named
# "data.xml" and addressed by an absolute target, the sheet1.xml part holding a trap; rich-text
# and phonetic runs, escapes, inline strings, rows and cells without references, a namespace
# prefix on the sheet's elements, styles with a centred format, a styled empty cell last.
shared = sst(
    [
        "<si><t>맛집</t></si>",
        '<si><r><rPr><b/></rPr><t>캠핑</t></r><r><t xml:space="preserve">의자 </t></r>'
        "<rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh><phoneticPr fontId=\"1\"/></si>",
        "<si><t>line_x000D_break</t></si>",
        '<si><t xml:space="preserve">  spaced  </t></si>',
    ]
)
data_sheet = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    '<x:cols><x:col min="1" max="1" width="20.7109375" customWidth="1"/>'
    '<x:col min="2" max="3" width="10" customWidth="1"/></x:cols>'
    "<x:sheetData>"
    '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="s" s="1"><x:v>1</x:v></x:c></x:row>'
    '<x:row r="2"><x:c r="A2" t="inlineStr"><x:is><x:r><x:t>인라인</x:t></x:r><x:r><x:t> 텍스트</x:t></x:r>'
    "</x:is></x:c></x:row>"
    "<x:row><x:c><x:v>42</x:v></x:c><x:c t=\"b\"><x:v>1</x:v></x:c><x:c t=\"e\"><x:v>#DIV/0!</x:v></x:c></x:row>"
    '<x:row r="5"><x:c r="A5" t="str"><x:f>B5&amp;"!"</x:f><x:v>b!</x:v></x:c>'
    '<x:c r="B5" t="s"><x:v>2</x:v></x:c><x:c r="C5" t="s"><x:v>3</x:v></x:c></x:row>'
    '<x:row r="6"><x:c r="A6"><x:f>1+1</x:f><x:v>2</x:v></x:c><x:c r="B6"><x:v>-1.25E-3</x:v></x:c></x:row>'
    '<x:row r="12"><x:c r="D12" s="1"/></x:row>'
    "</x:sheetData></x:worksheet>"
)
styles = (
    f'<?xml version="1.0" encoding="UTF-8"?><styleSheet {NS}>'
    '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
    '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1">'
    '<alignment horizontal="center" vertical="center"/></xf></cellXfs></styleSheet>'
)
write_zip(
    "handmade.xlsx",
    {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": PKG_RELS,
        "xl/workbook.xml": workbook_xml(["One", "Two", "Three"], active=1),
        "xl/_rels/workbook.xml.rels": workbook_rels(
            ["worksheets/sheet1.xml", "/xl/worksheets/data.xml", "worksheets/sheet3.xml"], styles=True
        ),
        "xl/worksheets/sheet1.xml": sheet_xml('<row r="1"><c r="A1" t="inlineStr"><is><t>WRONG</t></is></c></row>'),
        "xl/worksheets/data.xml": data_sheet,
        "xl/worksheets/sheet3.xml": sheet_xml(""),
        "xl/sharedStrings.xml": shared,
        "xl/styles.xml": styles,
    },
)

# An activeTab past the last sheet falls back to the first.
write_zip(
    "active_out_of_range.xlsx",
    {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": PKG_RELS,
        "xl/workbook.xml": workbook_xml(["One", "Two"], active=7),
        "xl/_rels/workbook.xml.rels": workbook_rels(["worksheets/a.xml", "worksheets/b.xml"], shared=False),
        "xl/worksheets/a.xml": sheet_xml('<row r="1"><c r="A1"><v>1</v></c></row>'),
        "xl/worksheets/b.xml": sheet_xml('<row r="1"><c r="A1"><v>2</v></c></row>'),
    },
)

# Four thousand <col> elements over every column: one width per element when kept as runs,
# 65 million when set column by column.
write_zip(
    "many_cols.xlsx",
    simple_book(
        f'<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><cols>'
        + "".join(f'<col min="1" max="16384" width="{9 + i % 7}" customWidth="1"/>' for i in range(4000))
        + '<col min="2" max="3" width="20" customWidth="1"/>'
        + '</cols><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>'
    ),
)

# Shared formulas as a spreadsheet program saves a fill-down and a fill-right: the group's first
# cell holds the formula, the others only its group number and their saved results.
def formula_cell(ref, text=None, group=None, value=None, extent=None, kind=None):
    attrs = f' t="{kind}"' if kind else ""
    if group is None:
        f = f"<f>{text}</f>"
    elif text is None:
        f = f'<f t="shared" si="{group}"/>'
    else:
        f = f'<f t="shared" ref="{extent}" si="{group}">{text}</f>'
    v = "" if value is None else f"<v>{value}</v>"
    return f'<c r="{ref}"{attrs}>{f}{v}</c>'


shared_rows = [
    '<row r="1"><c r="A1"><v>10</v></c>'
    + formula_cell("C1", "SUM(A1:A3)+C$1+$B1", 0, 1, "C1:E1")
    + formula_cell("D1", group=0, value=2)
    + formula_cell("E1", group=0, value=3)
    + "</row>",
    '<row r="2"><c r="A2"><v>2</v></c>'
    + formula_cell(
        "B2", "A2*2+$A$1+LOG10(A2)&amp;\"A2\"&amp;'Sheet 2'!A2&amp;Sheet2!$A3", 1, 14, "B2:B6", kind="str"
    )
    + "</row>",
]
for r in range(3, 7):
    shared_rows.append(f'<row r="{r}"><c r="A{r}"><v>{r}</v></c>' + formula_cell(f"B{r}", group=1, value=r) + "</row>")
shared_rows += [
    # A cell of a group whose first cell is missing keeps its saved result.
    '<row r="7">' + formula_cell("B7", group=9, value=77) + "</row>",
    '<row r="8">' + formula_cell("A8", 'B8&amp;"ㄱ"', 2, "x", "A8:A10", kind="str")
    + '<c r="B8" t="inlineStr"><is><t>맛집</t></is></c></row>',
    '<row r="9">' + formula_cell("A9", group=2, value="y", kind="str") + "</row>",
    '<row r="10">' + formula_cell("A10", group=2, value="z", kind="str") + "</row>",
]
shared_book = simple_book(sheet_xml("".join(shared_rows)))
# openpyxl, the independent reader, finds the workbook by its content type.
shared_book["[Content_Types].xml"] = CONTENT_TYPES.replace(
    "</Types>",
    '<Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
)
write_zip("shared_formulas.xlsx", shared_book)

# A group's formula of a thousand characters taken by twenty cells: 21,000 characters in all.
long_formula = "+".join(f"A{i}" for i in range(1, 201))[:1000]
write_zip(
    "formula_copies.xlsx",
    simple_book(
        sheet_xml(
            '<row r="1">' + formula_cell("B1", long_formula, 0, 0, "B1:B21") + "</row>"
            + "".join(f'<row r="{r}">' + formula_cell(f"B{r}", group=0, value=0) + "</row>" for r in range(2, 22))
        )
    ),
)

# Dates as openpyxl writes them (its own number formats), a built-in format by id, custom formats,
# and numbers that stay numbers.
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = datetime.date(2024, 3, 1)
ws["A2"] = datetime.datetime(2024, 3, 1, 13, 45, 30)
ws["A3"] = datetime.time(13, 45, 30)
ws["A4"] = 45352
ws["A4"].number_format = "mm-dd-yy"  # built-in id 14
ws["A5"] = 45352
ws["A5"].number_format = 'yyyy"년" m"월" d"일"'
ws["A6"] = 45352
ws["A6"].number_format = "[$-412]yyyy-mm-dd;@"
ws["A7"] = 45352
ws["A7"].number_format = '#,##0"일"'
ws["A8"] = 1.5
ws["A8"].number_format = "[h]:mm:ss"
ws["A9"] = -3
ws["A9"].number_format = "yyyy-mm-dd"
ws["A10"] = "2024-03-01 as text"
ws["A10"].number_format = "yyyy-mm-dd"
ws["A11"] = "=A4+1"
ws["A11"].number_format = "yyyy-mm-dd"
ws["A12"] = 60
ws["A12"].number_format = "yyyy-mm-dd"
wb.save(path("dates.xlsx"))

# A workbook that counts days from 1904: 43890 is 2024-03-01 there.
dates_1904 = simple_book(sheet_xml('<row r="1"><c r="A1" s="1"><v>43890</v></c><c r="B1" s="1"><v>0.25</v></c></row>'))
dates_1904["xl/workbook.xml"] = dates_1904["xl/workbook.xml"].replace("<sheets>", '<workbookPr date1904="1"/><sheets>')
dates_1904["xl/_rels/workbook.xml.rels"] = workbook_rels(["worksheets/sheet1.xml"], shared=False, styles=True)
dates_1904["xl/styles.xml"] = (
    f'<?xml version="1.0" encoding="UTF-8"?><styleSheet {NS}>'
    '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>'
)
write_zip("dates_1904.xlsx", dates_1904)

# A readable workbook of 180,000 rows whose sheet part unpacks to more than 32 MiB (it packs to a
# few MiB): a keyword, a formula filled down and a number in every row.
def big_rows():
    yield f'<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><sheetData>'
    for r in range(1, 180001):
        f = '<f t="shared" ref="B1:B180000" si="0">C1*2</f>' if r == 1 else '<f t="shared" si="0"/>'
        yield (
            f'<row r="{r}" spans="1:3"><c r="A{r}" t="inlineStr"><is><t>캠핑 키워드 {r} 번째 줄</t></is></c>'
            f'<c r="B{r}">{f}<v>{2 * r}</v></c><c r="C{r}"><v>{r}</v></c></row>'
        )
    yield "</sheetData></worksheet>"


big = simple_book("")
del big["xl/worksheets/sheet1.xml"]
write_zip("rows_180k.xlsx", big)
with zipfile.ZipFile(path("rows_180k.xlsx"), "a", zipfile.ZIP_DEFLATED) as z:
    with z.open("xl/worksheets/sheet1.xml", "w") as f:
        for chunk in big_rows():
            f.write(chunk.encode("utf-8"))

# Over the reading limits: shared strings that unpack to 65 MiB.
write_zip(
    "too_large_strings.xlsx",
    simple_book(
        sheet_xml('<row r="1"><c r="A1" t="s"><v>0</v></c></row>'),
        sst(["<si><t>맛집</t></si>"]).replace("<si>", " " * (65 << 20) + "<si>"),
    ),
)

# --- broken on purpose -------------------------------------------------------------------------

with open(path("not_a_zip.xlsx"), "wb") as f:
    f.write("키워드\n맛집\n".encode("utf-8"))

with open(path("kinds.xlsx"), "rb") as f:
    whole = f.read()
with open(path("truncated.xlsx"), "wb") as f:
    f.write(whole[: len(whole) // 2])

zipfile.ZipFile(path("empty_zip.xlsx"), "w").close()

parts = simple_book(sheet_xml("".join(f'<row r="{i}"><c r="A{i}"><v>{i}</v></c></row>' for i in range(1, 400))))
write_zip("corrupt_data.xlsx", parts)
with zipfile.ZipFile(path("corrupt_data.xlsx")) as z:
    info = z.getinfo("xl/worksheets/sheet1.xml")
with open(path("corrupt_data.xlsx"), "r+b") as f:
    f.seek(info.header_offset + 26)
    name_len, extra_len = struct.unpack("<HH", f.read(4))
    start = info.header_offset + 30 + name_len + extra_len
    f.seek(start + info.compress_size // 2)
    chunk = f.read(16)
    f.seek(start + info.compress_size // 2)
    f.write(bytes(b ^ 0x5A for b in chunk))

parts = simple_book(sheet_xml(""))
del parts["xl/workbook.xml"]
write_zip("missing_workbook.xlsx", parts)

parts = simple_book(sheet_xml(""))
del parts["xl/worksheets/sheet1.xml"]
write_zip("missing_sheet.xlsx", parts)

write_zip("bad_xml.xlsx", simple_book(sheet_xml('<row r="1"><c r="A1"><v>1</v></row>')))
write_zip(
    "bad_shared_index.xlsx",
    simple_book(sheet_xml('<row r="1"><c r="A1" t="s"><v>5</v></c></row>'), sst(["<si><t>only</t></si>"])),
)
write_zip("bad_reference.xlsx", simple_book(sheet_xml('<row r="1"><c r="A1048577"><v>1</v></c></row>')))
# Positions the sheet cannot have, reached by counting or by reference.
write_zip(
    "row_past_end.xlsx",
    simple_book(sheet_xml('<row r="1048576"><c><v>1</v></c></row><row><c><v>2</v></c></row>')),
)
write_zip("column_past_end.xlsx", simple_book(sheet_xml('<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>')))
write_zip("column_reference_past_end.xlsx", simple_book(sheet_xml('<row r="1"><c r="XFE1"><v>1</v></c></row>')))
write_zip("huge_row_number.xlsx", simple_book(sheet_xml('<row r="99999999999"><c><v>1</v></c></row>')))
write_zip("row_zero.xlsx", simple_book(sheet_xml('<row r="0"><c><v>1</v></c></row>')))
# Rows and cells that go back up: read where they say.
write_zip(
    "backwards.xlsx",
    simple_book(
        sheet_xml(
            '<row r="5"><c r="C5"><v>53</v></c><c r="A5"><v>51</v></c></row>'
            '<row r="2"><c><v>21</v></c></row><row><c><v>31</v></c></row>'
        )
    ),
)
write_zip("bad_number.xlsx", simple_book(sheet_xml('<row r="1"><c r="A1"><v>12abc</v></c></row>')))

# Zip bomb: a sheet part of 40 MiB that packs into a few dozen KiB.
bomb = sheet_xml('<row r="1"><c r="A1"><v>1</v></c></row>').replace("<sheetData>", "<sheetData>" + " " * (40 << 20))
write_zip("bomb.xlsx", simple_book(bomb))

# The same with a directory that claims the part is small: reading must stop at the claim and
# find the data does not match.
write_zip("bomb_lying.xlsx", simple_book(bomb))
with zipfile.ZipFile(path("bomb_lying.xlsx")) as z:
    info = z.getinfo("xl/worksheets/sheet1.xml")
with open(path("bomb_lying.xlsx"), "r+b") as f:
    data = bytearray(f.read())
data[info.header_offset + 22 : info.header_offset + 26] = struct.pack("<I", 1000)
pos = 0
while True:
    pos = data.find(b"PK\x01\x02", pos)
    if pos < 0:
        break
    name_len = struct.unpack("<H", data[pos + 28 : pos + 30])[0]
    if data[pos + 46 : pos + 46 + name_len] == b"xl/worksheets/sheet1.xml":
        data[pos + 24 : pos + 28] = struct.pack("<I", 1000)
    pos += 4
with open(path("bomb_lying.xlsx"), "wb") as f:
    f.write(data)

# External entity and entity expansion attempts.
xxe = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<!DOCTYPE worksheet [<!ENTITY xxe SYSTEM "file:///etc/hostname">]>'
    f'<worksheet {NS}><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&xxe;</t></is></c></row>'
    "</sheetData></worksheet>"
)
write_zip("xxe.xlsx", simple_book(xxe))
laughs = (
    '<?xml version="1.0"?><!DOCTYPE sst ['
    '<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">'
    + "".join(f'<!ENTITY {chr(98 + i)} "' + f"&{chr(97 + i)};" * 10 + '">' for i in range(8))
    + f"]><sst {NS}><si><t>&i;</t></si></sst>"
)
write_zip("laughs.xlsx", simple_book(sheet_xml('<row r="1"><c r="A1" t="s"><v>0</v></c></row>'), laughs))

# A directory whose second entry is damaged: the archive opens, listing its entries fails.
write_zip("damaged_directory.xlsx", simple_book(sheet_xml("")))
with open(path("damaged_directory.xlsx"), "r+b") as f:
    data = bytearray(f.read())
    second = data.find(b"PK\x01\x02", data.find(b"PK\x01\x02") + 4)
    data[second : second + 4] = b"PK\x09\x09"
    f.seek(0)
    f.write(data)
