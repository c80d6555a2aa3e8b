#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 only: serve_site.py FOLDER [PORT]

Prints the address once it listens (port 0: any free port), then serves
until interrupted, with the headers the README gives for a real server:
WebAssembly as application/wasm (so that the browser compiles it while it
arrives), a Content-Security-Policy the page keeps to, and text and the
program compressed with brotli or gzip, whichever the client takes (brotli
first). Brotli needs Debian's python3-brotli; without it the server says so
once and serves gzip.
"""
import functools
import gzip
import http.server
import os
import sys
import threading

try:
    import brotli
except ImportError:
    brotli = None

CONTENT_SECURITY_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
COMPRESSED_TYPES = ("text/", "application/javascript", "application/wasm", "application/manifest+json")
COMPRESSORS = {"gzip": lambda data: gzip.compress(data, compresslevel=6)}
if brotli is not None:
    COMPRESSORS["br"] = lambda data: brotli.compress(data, quality=11)
PREFERENCE = ("br", "gzip")


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows ("br;q=0" refuses br)."""
    accepted, refused, any_allowed = set(), set(), False
    for item in header.split(","):
        name, _, parameters = item.partition(";")
        name = name.strip().lower()
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name == "*":
            any_allowed = quality > 0
        elif name:
            (accepted if quality > 0 else refused).add(name)
    if any_allowed:
        accepted |= set(PREFERENCE) - refused
    return accepted


class CompressedFiles:
    """Each file's compressed body, made once for each version of the file:
    brotli at its best takes half a second for the program."""

    def __init__(self):
        self._bodies = {}
        self._lock = threading.Lock()

    def body(self, path, encoding):
        status = os.stat(path)
        version = (status.st_mtime_ns, status.st_size)
        with self._lock:
            kept = self._bodies.get((path, encoding))
        if kept and kept[0] == version:
            return kept[1]
        with open(path, "rb") as file:
            body = COMPRESSORS[encoding](file.read())
        with self._lock:
            self._bodies[(path, encoding)] = (version, body)
        return body


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        # Every load is the site as built, never a copy the browser kept.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        content_type = self.guess_type(path)
        accepted = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        encoding = next((name for name in PREFERENCE if name in accepted and name in COMPRESSORS), None)
        if not os.path.isfile(path) or not content_type.startswith(COMPRESSED_TYPES) or encoding is None:
            super().do_GET()
            return
        try:
            body = self.server.compressed.body(path, encoding)
        except OSError:
            self.send_error(404, "File not found")
            return
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    def __init__(self, address, handler):
        super().__init__(address, handler)
        self.compressed = CompressedFiles()

    def handle_error(self, request, client_address):
        # A browser that leaves before the answer is complete is no error.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve_site.py FOLDER [PORT]")
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(SiteHandler, directory=folder)
    try:
        server = SiteServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"serve_site.py: cannot listen on 127.0.0.1:{port}: {error.strerror}")
    if brotli is None:
        print(f"serve_site.py: {sys.executable} has no brotli module (Debian's python3-brotli): gzip only",
              file=sys.stderr, flush=True)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
