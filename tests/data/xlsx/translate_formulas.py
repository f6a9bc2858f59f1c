"""Moves formulas from one cell to another with openpyxl's Translator, as JSON.

Usage: /usr/bin/python3 translate_formulas.py CASES.json
CASES.json: [[formula without "=", from cell, to cell], ...]
Output: [moved formula without "=" or null when openpyxl refuses it, ...]
"""
import json
import sys

from openpyxl.formula.translate import Translator, TranslatorError
from openpyxl.formula.tokenizer import TokenizerError

with open(sys.argv[1], encoding="utf-8") as f:
    cases = json.load(f)
out = []
for formula, origin, dest in cases:
    try:
        out.append(Translator("=" + formula, origin).translate_formula(dest)[1:])
    except (TranslatorError, TokenizerError, IndexError):
        out.append(None)
print(json.dumps(out, ensure_ascii=False))
