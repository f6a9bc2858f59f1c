"""Makes the keyword workbooks the collection tests read.

Usage: /usr/bin/python3 make_keyword_books.py OUTDIR
"""
import os
import sys
import zipfile

import openpyxl

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def book(name, cells, active_second=False):
    wb = openpyxl.Workbook()
    ws = wb.active
    if active_second:
        ws["A1"] = "first sheet"
        ws = wb.create_sheet("second")
        wb.active = 1
    for ref, value in cells.items():
        ws[ref] = value
    wb.save(os.path.join(out, name))


book("gaps.xlsx", {"A1": "맛집", "A3": "카페", "C2": "elsewhere", "C9": "x"})
book("two_sheets.xlsx", {"A1": "둘째", "A2": "시트"}, active_second=True)
book("empty_a.xlsx", {"B1": "x", "C4": 3})
book("header_only.xlsx", {"A1": "키워드"})
book("header_lead_blank.xlsx", {"A1": " 키워드", "A2": "맛집"})
book("header_trail_blank.xlsx", {"A1": "키워드 ", "A2": "맛집"})
book("numbers.xlsx", {"A1": 123, "A2": '=A1&"x"', "A3": 1.5})
book("twenty.xlsx", {f"A{i}": f"kw{i}" for i in range(1, 21)})
book("header_and_gap.xlsx", {"A1": "키워드", "A2": "맛집", "A4": "카페"})
# A workbook over the reader's size bounds: styles that unpack to 65 MiB (65 KiB packed).
wb = openpyxl.Workbook()
wb.active["A1"] = "맛집"
wb.save(os.path.join(out, "too_large.xlsx"))
with zipfile.ZipFile(os.path.join(out, "too_large.xlsx")) as z:
    parts = {name: z.read(name) for name in z.namelist()}
parts["xl/styles.xml"] = parts["xl/styles.xml"].replace(b"<styleSheet", b" " * (65 << 20) + b"<styleSheet", 1)
with zipfile.ZipFile(os.path.join(out, "too_large.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
with open(os.path.join(out, "broken.xlsx"), "wb") as f:
    f.write(b"PK\x03\x04 not really a zip")
