#!/usr/bin/env python3
"""A local stand-in for Orvella's cover web service and its image host.

Serves the ItemSearch reply at /onca/xml and the pictures it names under /images/, on 127.0.0.1. Point the
"ServiceUrl" setting at the printed base URL. Every request target is appended to --requests, one a line,
so a test can check the keywords that arrived.

    web-standin.py --mode large --port-file /tmp/port --requests /tmp/requests.txt [--image cover.jpg]

Modes: large, medium, small (the first item offers that size and the smaller ones), empty (no results),
invalid (request marked invalid), error (HTTP 500), namespace (a reply in another namespace), noimage (an item
without pictures), html (the picture is an HTML page), hang (the service never answers), slowimage (the
picture never arrives). With --only-keywords TEXT only searches for TEXT find the cover, the others nothing.
The item names its artist and album (--item-artist, --item-album), as the service's "Small" response group does;
Orvella keeps an item's picture only when that is the song's album.

It stands in for the live sources too: --musicbrainz FILE is the reply to every release-group search
(/ws/2/release-group/), --deezer FILE the reply to every album search (/search/album), both real replies kept
in tests/web/data/web-sources/; Deezer's picture host is rewritten to the stand-in, so its pictures are
served from /images/ as well. The Cover Art Archive is not there: its paths answer with a 404 page.
With --agents FILE each request's User-Agent is appended to FILE.
"""
import argparse
import base64
import http.server
import pathlib
import socketserver
import sys
import time
import urllib.parse
from xml.sax.saxutils import escape

NAMESPACE = "http://webservices.amazon.com/AWSECommerceService/2005-03-23"

# A small gradient JPEG, so the stand-in needs no files of its own.
DEFAULT_JPEG = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAA0JCgsKCA0LCgsODg0PEyAVExISEyccHhcgLikxMC4pLSwzOko+MzZGNywtQFdB"
    "RkxOUlNSMj5aYVpQYEpRUk//2wBDAQ4ODhMREyYVFSZPNS01T09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09P"
    "T09PT09PT09PT09PT0//wAARCABAAEADASIAAhEBAxEB/8QAFwABAQEBAAAAAAAAAAAAAAAAAAECBf/EABUQAQEAAAAAAAAA"
    "AAAAAAAAAAAR/8QAFgEBAQEAAAAAAAAAAAAAAAAAAAQG/8QAFREBAQAAAAAAAAAAAAAAAAAAABP/2gAMAwEAAhEDEQA/AOQM"
    "0qebR0aGaUmUaGaUmUaGaUmUQQXTRUUQJlFECZRRAmUZEpVs0VFEpSZRRKUmUUSlJlEGRbNFRoZCZRoZCZRoZCZR/9k="
)

MODES = ("large", "medium", "small", "empty", "invalid", "error", "namespace", "noimage", "html", "hang",
         "slowimage")


def reply(base, mode, artist, album):
    sizes = {"large": ("Large", "Medium", "Small"), "medium": ("Medium", "Small"), "small": ("Small",)}
    images = ""
    for size in sizes.get(mode, () if mode == "noimage" else ("Large", "Medium", "Small")):
        images += f"<{size}Image><URL>{base}/images/{size.lower()}.jpg</URL>"                   f"<Height Units=\"pixels\">64</Height></{size}Image>"
    valid = "False" if mode == "invalid" else "True"
    total = 0 if mode == "empty" else 1
    namespace = "urn:not-the-service" if mode == "namespace" else NAMESPACE
    attributes = (f"<ItemAttributes><Artist>{escape(artist)}</Artist><Manufacturer>Stand-in</Manufacturer>"
                  f"<ProductGroup>Music</ProductGroup><Title>{escape(album)}</Title></ItemAttributes>")
    item = f"<Item><ASIN>B000STANDIN</ASIN>{attributes}{images}</Item>" if total else ""
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<ItemSearchResponse xmlns="{namespace}">\n'
            f"<OperationRequest><RequestId>standin</RequestId></OperationRequest>\n<Items>\n"
            f"<Request><IsValid>{valid}</IsValid></Request>\n<TotalResults>{total}</TotalResults>"
            f"<TotalPages>{total}</TotalPages>\n{item}\n</Items>\n</ItemSearchResponse>\n").encode()


DEEZER_PICTURE_HOST = "https://e-cdns-images.dzcdn.net"


def make_handler(options, image):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *args):
            pass

        def send(self, status, content_type, body):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            if options.requests:
                with open(options.requests, "a", encoding="utf-8") as log:
                    log.write(self.path + "\n")
            if options.agents:
                with open(options.agents, "a", encoding="utf-8") as log:
                    log.write(self.headers.get("User-Agent", "") + "\n")
            base = f"http://127.0.0.1:{self.server.server_address[1]}"
            path = self.path.split("?", 1)[0]
            mode = options.mode
            wanted = (options.only_keywords or "").lower()
            if path == "/onca/xml" and wanted not in urllib.parse.unquote(self.path).lower():
                mode = "empty"
            if path == "/ws/2/release-group/" and options.musicbrainz:
                self.send(200, "application/json; charset=utf-8", pathlib.Path(options.musicbrainz).read_bytes())
            elif path == "/search/album" and options.deezer:
                body = pathlib.Path(options.deezer).read_text(encoding="utf-8").replace(DEEZER_PICTURE_HOST, base)
                self.send(200, "application/json; charset=utf-8", body.encode())
            elif path == "/onca/xml":
                if mode == "hang":
                    time.sleep(options.hang_seconds)
                    return
                if mode == "error":
                    self.send(500, "text/html", b"<html><body>Internal Server Error</body></html>")
                    return
                self.send(200, "text/xml; charset=UTF-8", reply(base, mode, options.item_artist, options.item_album))
            elif path.startswith("/images/") and path.endswith(".jpg"):
                if mode == "slowimage":
                    time.sleep(options.hang_seconds)
                    return
                if mode == "html":
                    self.send(200, "image/jpeg", b"<html><body><h1>Image not available</h1></body></html>")
                    return
                self.send(200, "image/jpeg", image)
            else:
                self.send(404, "text/html", b"<html><body>Not found</body></html>")

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mode", choices=MODES, default="large")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--port-file", help="write the chosen port here once listening")
    parser.add_argument("--requests", help="append each request target to this file")
    parser.add_argument("--image", help="JPEG to serve instead of the built-in one")
    parser.add_argument("--hang-seconds", type=float, default=120.0)
    parser.add_argument("--only-keywords", help="searches whose keywords lack this text find nothing")
    parser.add_argument("--musicbrainz", help="the reply to MusicBrainz release-group searches")
    parser.add_argument("--deezer", help="the reply to Deezer album searches (picture host rewritten)")
    parser.add_argument("--agents", help="append each request's User-Agent to this file")
    parser.add_argument("--item-artist", default="Quiet Band", help="the artist the item names")
    parser.add_argument("--item-album", default="No Picture Here", help="the album the item names")
    options = parser.parse_args()
    image = pathlib.Path(options.image).read_bytes() if options.image else DEFAULT_JPEG
    server = Server(("127.0.0.1", options.port), make_handler(options, image))
    port = server.server_address[1]
    if options.port_file:
        tmp = pathlib.Path(options.port_file + ".tmp")
        tmp.write_text(f"{port}\n")
        tmp.replace(options.port_file)
    print(f"http://127.0.0.1:{port}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
