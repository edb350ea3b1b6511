#!/usr/bin/env python3
"""Adds or replaces translations in the program's .ts catalogue.

Several people (or scripts) may add texts at the same time: the catalogue is read, changed and
written back under an exclusive lock, through a temporary file renamed into place, so that no
addition is lost and the file is never half written. lupdate is not run on the catalogue itself:
it would rewrite every entry, and the translations check runs it on a copy anyway.

Input on stdin: a JSON list of {"context": ..., "source": ..., "translation": ...}. An entry whose
context and source are already there gets the new translation; any other is added at the end of
its context (the context is created when missing).

Usage: scripts/ts-put.py [TS_FILE] < entries.json
"""
import fcntl
import json
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

DEFAULT_TS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "translations",
                          "associates_pt_BR.ts")


def put(root, context, source, translation):
    ctx = next((c for c in root.findall("context") if c.findtext("name") == context), None)
    if ctx is None:
        ctx = ET.SubElement(root, "context")
        ET.SubElement(ctx, "name").text = context
    for message in ctx.findall("message"):
        if message.findtext("source") == source:
            tr = message.find("translation")
            tr.attrib.clear()
            tr.text = translation
            return "replaced"
    message = ET.SubElement(ctx, "message")
    ET.SubElement(message, "source").text = source
    ET.SubElement(message, "translation").text = translation
    return "added"


def text(s):
    return (s or "").replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;") \
        .replace('"', "&quot;").replace("'", "&apos;")


def serialise(root):
    """The catalogue in lupdate's own layout, so that a change shows as the lines it changes."""
    attrs = "".join(f' {k}="{text(v)}"' for k, v in root.attrib.items())
    lines = [f"<TS{attrs}>"]
    for ctx in root.findall("context"):
        lines += ["<context>", f"    <name>{text(ctx.findtext('name'))}</name>"]
        for message in ctx.findall("message"):
            lines.append("    <message>")
            for child in message:
                if child.tag == "translation":
                    kind = "".join(f' {k}="{text(v)}"' for k, v in child.attrib.items())
                    lines.append(f"        <translation{kind}>{text(child.text)}</translation>")
                else:
                    lines.append(f"        <{child.tag}>{text(child.text)}</{child.tag}>")
            lines.append("    </message>")
        lines.append("</context>")
    lines.append("</TS>")
    return "\n".join(lines) + "\n"


def main():
    ts = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_TS
    entries = json.load(sys.stdin)
    for e in entries:
        if not e.get("source") or not e.get("translation") or not e.get("context"):
            sys.exit(f"ts-put: an entry lacks its context, source or translation: {e!r}")
    with open(ts + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        tree = ET.parse(ts)
        root = tree.getroot()
        counts = {"added": 0, "replaced": 0}
        for e in entries:
            counts[put(root, e["context"], e["source"], e["translation"])] += 1
        fd, tmp = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(ts)), suffix=".ts")
        with os.fdopen(fd, "w", encoding="utf-8") as out:
            out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
            out.write(serialise(root))
        os.replace(tmp, ts)
    print(f"ts-put: {counts['added']} added, {counts['replaced']} replaced in {os.path.basename(ts)}")


if __name__ == "__main__":
    main()
