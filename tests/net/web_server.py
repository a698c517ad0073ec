#!/usr/bin/env python3
"""A web server for the image-download tests, written apart from the client.

Two listeners on 127.0.0.1, reported as the first line on stdout ({"port": N, "raw": M}):
- port N is Python's http.server:
    /img.png             the picture given with --png (200, with Content-Length)
    /missing.png         404
    /r/<n>/img.png       n > 0: 302 to /r/<n-1>/img.png; n = 0: the picture
    /tohttps.png         302 to the same server's /img.png under https://
    /big.png             200 without a length, then more than 4 MB
    /text.png            200, a body that is no picture
    /away.png            302 to the raw port's /crlf.png (another host: same name, other port)
    /site/banner.html    the service's banner page: a line of text, the picture as /site/banner.png,
                         and a picture on the raw port (another host, never to be fetched)
    /site/banner.png     the banner's emblem: a 48 x 48 palette picture made here
- port M is a raw socket for answers http.server will not give. It keeps the exact bytes of every
  request it reads:
    /crlf.png            header lines ending CR LF, Content-Length, the picture
    /lf.png              header lines ending LF only, no length, the picture, then close
    /closeearly.png      part of a header, then close
    /silent.png          nothing, the connection kept open
    /hold/<k>.png        held until "release", then the picture
Commands on stdin (one JSON per line):
    {"cmd": "requests"}  -> {"ok": true, "raw": [hex, ...], "paths": [http.server paths]}
    {"cmd": "release"}   answer every held request and every later one at once
    {"cmd": "quit"}
Every wait has a time-out; the process ends by itself after five minutes or when stdin closes.
"""
import argparse
import http.server
import os
import socket
import socketserver
import struct
import sys
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_server import reply, serve_commands  # noqa: E402  (the shared command loop)

PNG = b""
RAW_PORT = 0
BANNER = """<html><body bgcolor="#203050"><table width="100%%" cellpadding="4"><tr>
<td><img src="/site/banner.png" alt="banner"></td>
<td><font color="#ffe080" size="5"><b>Orlum Square</b></font><br>
<font color="#ffffff">Games, guilds and news at <a href="http://127.0.0.1:%(port)d/">our site</a></font></td>
<td><img src="http://127.0.0.1:%(raw)d/crlf.png" alt="elsewhere"></td>
</tr></table></body></html>
"""
LOCK = threading.Lock()
PATHS = []
RAW = []
RELEASED = threading.Event()


def emblem_png():
    """A gold coin with a dark rim on a transparent ground (palette index 0), as a palette PNG."""
    size = 48
    rows = b""
    for y in range(size):
        rows += b"\0"
        for x in range(size):
            d = ((x - 23.5) ** 2 + (y - 23.5) ** 2) ** 0.5
            rows += bytes([0 if d > 22 else 1 if d > 18 else 2 if (x + y) % 12 < 9 else 3])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    palette = bytes([0, 0, 0, 90, 50, 10, 240, 190, 40, 255, 240, 150])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", palette) + chunk(b"tRNS", b"\0") + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


EMBLEM = emblem_png()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send_png(self):
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(PNG)))
        self.end_headers()
        self.wfile.write(PNG)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        with LOCK:
            PATHS.append(self.path)
        parts = self.path.split("/")
        if self.path == "/img.png":
            self.send_png()
        elif self.path == "/tohttps.png":
            self.redirect("https://127.0.0.1:%d/img.png" % self.server.server_address[1])
        elif len(parts) == 4 and parts[1] == "r" and parts[3] == "img.png" and parts[2].isdigit():
            n = int(parts[2])
            if n == 0:
                self.send_png()
            else:
                self.redirect("/r/%d/img.png" % (n - 1))
        elif self.path == "/big.png":
            self.send_response(200)
            self.end_headers()
            try:
                for _ in range(80):
                    self.wfile.write(b"\0" * 65536)
            except OSError:
                pass
        elif self.path == "/away.png":
            self.redirect("http://127.0.0.1:%d/crlf.png" % RAW_PORT)
        elif self.path == "/site/banner.html":
            body = (BANNER % {"port": self.server.server_address[1], "raw": RAW_PORT}).encode("latin-1")
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.path == "/site/banner.png":
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(EMBLEM)))
            self.end_headers()
            self.wfile.write(EMBLEM)
        elif self.path == "/text.png":
            body = b"This is not a picture."
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            self.send_error(404)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def raw_connection(conn):
    conn.settimeout(10.0)
    data = b""
    try:
        while b"\r\n\r\n" not in data and b"\n\n" not in data and len(data) < 65536:
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
    except OSError:
        pass
    with LOCK:
        RAW.append(data.hex())
    path = data.split(b" ")[1].decode("latin-1") if data.count(b" ") >= 2 else ""
    try:
        if path == "/crlf.png":
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: image/png\r\nContent-Length: %d\r\n\r\n" % len(PNG) + PNG)
        elif path == "/lf.png":
            conn.sendall(b"HTTP/1.0 200 OK\nContent-Type: image/png\n\n" + PNG)
        elif path == "/closeearly.png":
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n")
        elif path == "/silent.png":
            RELEASED.wait(60.0)
        elif path.startswith("/hold/"):
            RELEASED.wait(60.0)
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(PNG) + PNG)
    except OSError:
        pass
    conn.close()


def raw_loop(listener):
    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=raw_connection, args=(conn,), daemon=True).start()


def main():
    global PNG, RAW_PORT
    parser = argparse.ArgumentParser()
    parser.add_argument("--png", required=True)
    args = parser.parse_args()
    with open(args.png, "rb") as f:
        PNG = f.read()
    httpd = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    raw = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    raw.bind(("127.0.0.1", 0))
    raw.listen(16)
    RAW_PORT = raw.getsockname()[1]
    threading.Thread(target=raw_loop, args=(raw,), daemon=True).start()
    reply({"port": httpd.server_address[1], "raw": raw.getsockname()[1]})

    def handle(cmd):
        name = cmd.get("cmd")
        if name == "requests":
            with LOCK:
                return {"ok": True, "raw": list(RAW), "paths": list(PATHS)}
        if name == "release":
            RELEASED.set()
            return {"ok": True}
        return None

    serve_commands(handle)
    RELEASED.set()
    httpd.shutdown()
    raw.close()


if __name__ == "__main__":
    main()
