#!/usr/bin/env python3
"""The site's server compresses what the client takes, and the client gets
the file's own bytes back: serve_site_test.py SERVE-SITE

Run by Debian's python3, which has python3-brotli; the fallback to gzip is
tried with the brotli module hidden from the server.
"""
import gzip
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.request

import brotli

SERVE_SITE = sys.argv.pop(1) if len(sys.argv) > 1 else None

# Hides the brotli module from the server, as if python3-brotli were missing.
WITHOUT_BROTLI = "import runpy, sys; sys.modules['brotli'] = None; sys.argv = sys.argv[1:]; " \
                 "runpy.run_path(sys.argv[0], run_name='__main__')"


class Server:
    def __init__(self, folder, hide_brotli=False):
        prefix = [sys.executable, "-c", WITHOUT_BROTLI] if hide_brotli else [sys.executable]
        self.process = subprocess.Popen(prefix + [SERVE_SITE, folder, "0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith("http://"):
            self.process.kill()
            raise RuntimeError(f"the server did not start: {self.process.stderr.read()}")

    def get(self, name, accept_encoding=None):
        request = urllib.request.Request(self.address + name)
        if accept_encoding is not None:
            request.add_header("Accept-Encoding", accept_encoding)
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.headers, answer.read()

    def stop(self):
        self.process.kill()
        self.process.wait()
        _, errors = self.process.communicate()
        return errors


DECODERS = {None: lambda body: body, "gzip": gzip.decompress, "br": brotli.decompress}


class ServeSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        # A program's bytes (not text: every value of a byte) and a page.
        cls.files = {"kelmorandite.wasm": bytes(range(256)) * 300 + os.urandom(4096),
                     "index.html": b"<!doctype html><title>a page</title>" * 50}
        for name, content in cls.files.items():
            with open(os.path.join(cls.folder.name, name), "wb") as file:
                file.write(content)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def assert_served(self, server, name, accept_encoding, expected_encoding):
        headers, body = server.get(name, accept_encoding)
        self.assertEqual(headers.get("Content-Encoding"), expected_encoding, accept_encoding)
        self.assertEqual(DECODERS[expected_encoding](body), self.files[name], accept_encoding)

    def test_each_client_gets_what_it_takes(self):
        server = Server(self.folder.name)
        try:
            for accept_encoding, expected in [("gzip, deflate, br", "br"), ("br", "br"), ("gzip", "gzip"),
                                              ("br;q=0, gzip", "gzip"), ("*", "br"), ("gzip;q=0, br;q=0", None),
                                              ("identity", None), (None, None)]:
                for name in self.files:
                    with self.subTest(accept_encoding=accept_encoding, name=name):
                        self.assert_served(server, name, accept_encoding, expected)
        finally:
            server.stop()

    def test_a_changed_file_is_compressed_again(self):
        server = Server(self.folder.name)
        path = os.path.join(self.folder.name, "changing.js")
        try:
            for content in (b"const first = 1;\n" * 100, b"const second = 2;\n" * 120):
                with open(path, "wb") as file:
                    file.write(content)
                _, body = server.get("changing.js", "br")
                self.assertEqual(brotli.decompress(body), content)
        finally:
            server.stop()
            os.remove(path)

    def test_without_brotli_it_says_so_and_serves_gzip(self):
        server = Server(self.folder.name, hide_brotli=True)
        try:
            self.assert_served(server, "kelmorandite.wasm", "gzip, deflate, br", "gzip")
            self.assert_served(server, "index.html", "br", None)
        finally:
            errors = server.stop()
        self.assertIn("no brotli module", errors)


if __name__ == "__main__":
    if SERVE_SITE is None:
        sys.exit("usage: serve_site_test.py SERVE-SITE")
    unittest.main()
