#!/usr/bin/env python3
"""Writes a workbook in the input form of the xlsx_parts fuzz target: each zip entry as a line
"--- <name>" followed by its unpacked content.

Usage: xlsx_to_parts.py WORKBOOK.xlsx [LEAVE_OUT_PREFIX ...] > OUTPUT

Entries whose names start with a LEAVE_OUT_PREFIX (e.g. "xl/theme/", "docProps/", parts the
reader never opens) are left out to keep a seed small.
"""
import sys
import zipfile

out = bytearray()
with zipfile.ZipFile(sys.argv[1]) as book:
    for info in book.infolist():
        if any(info.filename.startswith(prefix) for prefix in sys.argv[2:]):
            continue
        if out:
            out += b"\n"
        out += b"--- " + info.filename.encode("utf-8") + b"\n" + book.read(info)
sys.stdout.buffer.write(bytes(out))
