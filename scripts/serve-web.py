#!/usr/bin/env python3
"""Serves the built page (static files of one directory) until stopped, for `./run web` and the
browser test while the room server cannot serve it: no directory listing, nothing outside the
directory, the page's MIME types, gzip where the browser takes it. Prints
`korvex web: open http://ADDR:PORT/` once it listens.

Usage: scripts/serve-web.py DIR [--bind ADDR] [--port PORT] [--shown HOST]
       (port 0: any free one; --shown: the host to print, the bind address by default)
"""
import argparse
import gzip
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".css": "text/css; charset=utf-8", ".json": "application/json",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".png": "image/png"}


def handler_for(root):
    root = os.path.realpath(root)
    packed = {}  # path -> (mtime, gzip bytes)

    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "korvex-web"

        def log_message(self, *args):
            pass

        def do_HEAD(self):
            self.do_GET(body=False)

        def do_GET(self, body=True):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path.endswith("/"):
                path += "index.html"
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            kind = TYPES.get(os.path.splitext(full)[1])
            if (not full.startswith(root + os.sep) or kind is None or not os.path.isfile(full)):
                self.send_error(404)
                return
            with open(full, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", kind)
            # The page's own files change with every build; the browser asks again each time.
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            if "gzip" in self.headers.get("Accept-Encoding", "") and len(data) > 1024:
                mtime = os.path.getmtime(full)
                if packed.get(full, (None,))[0] != mtime:
                    packed[full] = (mtime, gzip.compress(data, 6))
                data = packed[full][1]
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if body:
                self.wfile.write(data)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--shown")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve-web.py: no page in {args.dir} (build it with scripts/build-web.sh)")
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler_for(args.dir))
    host, port = server.server_address[:2]
    print(f"korvex web: open http://{args.shown or host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
