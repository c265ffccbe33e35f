#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves build-web/site/ on 127.0.0.1 as a static host would: the MIME types of docs/web.md and,
when the browser accepts them, the .br or .gz copy beside a file (Content-Encoding, Vary); an
ETag for each, so that a browser revalidates (no-cache) instead of fetching again.
Usage: serve_site.py DIR PORT (PORT 0: a free one; the first line printed names it)."""
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.1, as static hosts answer: Chromium keeps no copy of an HTTP/1.0 answer to
    # revalidate, so a service worker's install would fetch every file the page had just
    # fetched a second time (and the connections are kept open between requests).
    protocol_version = 'HTTP/1.1'

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        ext = os.path.splitext(path)[1]
        if not os.path.isfile(path) or ext not in TYPES:
            return super().send_head()
        accepted = [a.split(';')[0].strip() for a in self.headers.get('Accept-Encoding', '').split(',')]
        body, coding = path, None
        for enc, suffix in (('br', '.br'), ('gzip', '.gz')):
            if enc in accepted and os.path.isfile(path + suffix):
                body, coding = path + suffix, enc
                break
        st = os.stat(body)
        # The validator names the exact file sent (its time to the nanosecond, its size, its
        # coding), so that a revalidation never keeps a copy of another build.
        etag = '"%x-%x-%s"' % (st.st_mtime_ns, st.st_size, coding or 'identity')
        if etag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.sent(304, 0)
            self.send_response(304)
            self.send_header('ETag', etag)
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Cache-Control', 'no-cache')
            self.end_headers()
            return None
        f = open(body, "rb")
        self.sent(200, st.st_size)
        self.send_response(200)
        self.send_header('Content-Type', TYPES[ext])
        self.send_header('Content-Length', str(st.st_size))
        self.send_header('ETag', etag)
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return f

    def sent(self, code, size):
        """With BAIZE_SITE_LOG set, one line a response on stderr: "sent CODE PATH BYTES" (the
        body's bytes as sent, compressed or not)."""
        if os.environ.get('BAIZE_SITE_LOG'):
            sys.stderr.write('sent %d %s %d\n' % (code, self.path, size))
            sys.stderr.flush()

    def log_message(self, fmt, *args):
        if os.environ.get('BAIZE_SITE_LOG'):
            sys.stderr.write('%s\n' % (fmt % args))


def main():
    directory, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=directory, **k)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as httpd:
        print('Serving on port %d' % httpd.server_address[1], flush=True)
        httpd.serve_forever()


if __name__ == '__main__':
    main()
