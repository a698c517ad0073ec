#!/usr/bin/env python3
"""A list server for the server-list tests and the windows demonstration, written apart from the client.

It listens on 127.0.0.1 (port 0: the system chooses) and reports {"port": N} as its first line on
stdout. Every client that connects must send one packet whose body inflates to b" newmain\\n"; the
server then answers in the chosen way. Packets use the framing of peer_server.py.

Ways to answer (--mode):
  whole       ListSvServers with every entry, then close
  onebyone    one ListSvServer per entry, the connection kept open
  short       ListSvServers announcing one entry more than it holds, then close
  longfield   ListSvServers whose last field's length byte runs past the end, then close
  silent      nothing at all, the connection kept open
  corrupt     one packet whose body is no zlib stream, then close

Entries come from --entries (a JSON list of lists of strings, Latin-1). With --forever it serves
every client until told to quit; otherwise it serves one. Commands on stdin, one JSON per line:
  {"cmd": "report"}   -> {"ok": true, "requests": [hex of each first packet body], "newmain": bool}
  {"cmd": "quit"}
Every wait has a time-out, and the process ends by itself after five minutes or when stdin closes.
"""
import argparse
import json
import os
import socket
import sys
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_server import Peer, reply, serve_commands  # noqa: E402  (the shared framing and command loop)


def entry_bytes(fields):
    out = bytes([len(fields) + 32])
    for f in fields:
        b = f.encode("latin-1")
        out += bytes([len(b) + 32]) + b
    return out


def answers(mode, entries):
    """The packet bodies to send, and whether to close afterwards."""
    if mode == "whole":
        return [b" " + bytes([len(entries) + 32]) + b"".join(entry_bytes(e) for e in entries) + b"\n"], True
    if mode == "onebyone":
        return [b"!" + entry_bytes(e) + b"\n" for e in entries], False
    if mode == "short":
        return [b" " + bytes([len(entries) + 1 + 32]) + b"".join(entry_bytes(e) for e in entries) + b"\n"], True
    if mode == "longfield":
        # The last field's length byte claims 50 bytes more than the line holds.
        last = entries[-1]
        body = b"".join(entry_bytes(e) for e in entries[:-1])
        body += bytes([len(last) + 32])
        for f in last[:-1]:
            b = f.encode("latin-1")
            body += bytes([len(b) + 32]) + b
        tail = last[-1].encode("latin-1")
        body += bytes([len(tail) + 32 + 50]) + tail
        return [b" " + bytes([len(entries) + 32]) + body + b"\n"], True
    return [], False


class ListServer:
    def __init__(self, mode, entries):
        self.mode = mode
        self.entries = entries
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.requests = []
        self.lock = threading.Lock()
        self.open = []

    def read_first_packet(self, conn, timeout):
        conn.settimeout(timeout)
        data = b""
        while True:
            if len(data) >= 2 and len(data) >= 2 + data[0] * 256 + data[1]:
                size = data[0] * 256 + data[1]
                return zlib.decompress(data[2:2 + size])
            chunk = conn.recv(4096)
            if not chunk:
                return None
            data += chunk

    def serve(self, conn):
        try:
            body = self.read_first_packet(conn, 10.0)
        except (OSError, zlib.error):
            body = None
        with self.lock:
            self.requests.append(body.hex() if body is not None else None)
        if body != b" newmain\n":
            conn.close()
            return
        if self.mode == "corrupt":
            conn.sendall(Peer.build([{"corrupt": "0102030405"}]))
            conn.close()
            return
        bodies, close = answers(self.mode, self.entries)
        conn.sendall(Peer.build([{"body": b.hex()} for b in bodies]))
        if close:
            conn.close()
        else:
            with self.lock:
                self.open.append(conn)

    def accept_loop(self, forever):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()
            if not forever:
                return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", default="whole",
                        choices=["whole", "onebyone", "short", "longfield", "silent", "corrupt"])
    parser.add_argument("--entries", default="[]")
    parser.add_argument("--forever", action="store_true")
    args = parser.parse_args()
    server = ListServer(args.mode, json.loads(args.entries))
    reply({"port": server.listener.getsockname()[1]})
    threading.Thread(target=server.accept_loop, args=(args.forever,), daemon=True).start()

    def handle(cmd):
        if cmd.get("cmd") != "report":
            return None
        with server.lock:
            reqs = list(server.requests)
        return {"ok": True, "requests": reqs,
                "newmain": bool(reqs) and all(r == b" newmain\n".hex() for r in reqs)}

    serve_commands(handle)
    server.listener.close()


if __name__ == "__main__":
    main()
