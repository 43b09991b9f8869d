#!/usr/bin/python3
"""Writes the service worker into the page folder with a cache name made from the page's files, so a new
build replaces the old cache and an unchanged one keeps it. Usage: stamp-worker.py SW_TEMPLATE PAGE_DIR"""
import hashlib
import pathlib
import sys

template, page = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
digest = hashlib.sha256()
for name in ("index.html", "shell.js", "manifest.webmanifest", "icon.svg", "warpslide.js", "warpslide.wasm", "warpslide.data"):
    digest.update((page / name).read_bytes())
(page / "sw.js").write_text(template.read_text().replace("@BUILD@", digest.hexdigest()[:16]))
