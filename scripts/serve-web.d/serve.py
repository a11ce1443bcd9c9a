#!/usr/bin/env python3
"""Serves the browser version's folder on 127.0.0.1, compressed (brotli where
Python has it, otherwise gzip) and with validators, so that a browser asks
again only with If-None-Match and gets 304 while nothing changed.

    serve.py SITE PORT      (PORT 0: any free port; the address is printed)
"""
import gzip
import hashlib
import http.server
import os
import sys

try:
    import brotli
except ImportError:
    brotli = None

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".ico": "image/x-icon",
    ".png": "image/png",
}
# Worth compressing; pictures are compressed already.
PACKED = {".html", ".js", ".css", ".wasm", ".webmanifest", ".ico"}
# The page, its script and its program keep their names from one version to
# the next: a browser checks them each time (a 304 costs no body). Only the
# icons may be kept a day unasked.
KEPT_A_DAY = {".png"}


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    packed = {}  # (path, mtime, encoding) -> (bytes, etag)

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        name = self.path.split("?", 1)[0].split("#", 1)[0]
        if name.endswith("/"):
            name += "index.html"
        path = os.path.realpath(os.path.join(self.site, name.lstrip("/")))
        if not path.startswith(self.site + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        ending = os.path.splitext(path)[1]
        encoding = self.encoding() if ending in PACKED else "identity"
        data, etag = self.contents(path, encoding)
        self.send_response(304 if etag in self.headers.get("If-None-Match", "") else 200)
        self.send_header("Content-Type", TYPES.get(ending, "application/octet-stream"))
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", "max-age=86400" if ending in KEPT_A_DAY else "no-cache")
        if ending in PACKED:
            self.send_header("Vary", "Accept-Encoding")
        if encoding != "identity":
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body and etag not in self.headers.get("If-None-Match", ""):
            self.wfile.write(data)

    def encoding(self):
        accepted = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
        if brotli and "br" in accepted:
            return "br"
        return "gzip" if "gzip" in accepted else "identity"

    def contents(self, path, encoding):
        key = (path, os.stat(path).st_mtime_ns, encoding)
        if key not in self.packed:
            with open(path, "rb") as f:
                raw = f.read()
            if encoding == "br":
                data = brotli.compress(raw, quality=11)
            elif encoding == "gzip":
                data = gzip.compress(raw, compresslevel=9, mtime=0)
            else:
                data = raw
            etag = '"%s-%s"' % (hashlib.sha1(raw).hexdigest()[:16], encoding)
            self.packed[key] = (data, etag)
        return self.packed[key]

    def log_message(self, *args):
        pass


def main():
    Handler.site = os.path.realpath(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), Handler)
    print("Tesselyn: http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
