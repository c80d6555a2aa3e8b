#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 only: serve_site.py FOLDER [PORT]

Prints the address once it listens (port 0: any free port), then serves
until interrupted, with the headers the README gives for a real server:
WebAssembly as application/wasm (so that the browser compiles it while it
arrives), a Content-Security-Policy the page keeps to, and text and the
program compressed with gzip for a client that takes it.
"""
import functools
import gzip
import http.server
import os
import sys

CONTENT_SECURITY_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"
COMPRESSED_TYPES = ("text/", "application/javascript", "application/wasm", "application/manifest+json")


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
        if (not os.path.isfile(path) or not content_type.startswith(COMPRESSED_TYPES)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            super().do_GET()
            return
        try:
            with open(path, "rb") as file:
                body = gzip.compress(file.read(), compresslevel=6)
        except OSError:
            self.send_error(404, "File not found")
            return
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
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
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
