"""Prints what openpyxl reads from a workbook's active sheet, as JSON.

Usage: /usr/bin/python3 dump_workbook.py FILE
Output: {"title", "sheets", "max_row", "max_column", "widths": {letter: width},
         "cells": {ref: {"value", "type", "horizontal", "vertical"}}}
"""
import json
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
cells = {}
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    for c in row:
        if c.value is None and not c.has_style:
            continue
        cells[c.coordinate] = {
            "value": c.value,
            "type": c.data_type,
            "horizontal": c.alignment.horizontal,
            "vertical": c.alignment.vertical,
        }
widths = {}
for d in ws.column_dimensions.values():
    if d.customWidth and d.min:
        for i in range(d.min, d.max + 1):
            widths[openpyxl.utils.get_column_letter(i)] = d.width
print(
    json.dumps(
        {
            "title": ws.title,
            "sheets": wb.sheetnames,
            "max_row": ws.max_row,
            "max_column": ws.max_column,
            "widths": widths,
            "cells": cells,
        },
        ensure_ascii=False,
        default=str,  # dates and times as str() gives them: "2024-03-01 00:00:00", "13:45:30"
    )
)
