#!/usr/bin/env python3
"""A small game server for the network tests, written apart from the client code.

It listens on 127.0.0.1 on a port the system chooses and reports it as the first line on stdout
({"port": N}). The test then drives it with one JSON command per line on stdin and gets one JSON
reply per command on stdout. Packets are built and read here with Python's own zlib: a 2-byte
big-endian length, then a zlib stream of lines (id + 32, payload, LF).

Commands:
  {"cmd": "accept"}                          wait for the client to connect
  {"cmd": "build", "packets": [P, ...]}      the byte stream of those packets (hex), not sent;
                                             P = {"body": hex} or {"corrupt": hex} (sent as it is,
                                             with a length prefix) or {"repeat": hex, "times": n}
  {"cmd": "send", "hex": ...}                send those bytes now
  {"cmd": "read_lines", "count": n, "scrambled": bool, "timeout": s}
                                             read packets until n more lines arrived; the first line
                                             of the connection is the login, and with "scrambled"
                                             every later line must carry the junk byte of the
                                             scrambler at its place and value (it is removed)
  {"cmd": "close"}                           close the client's connection
  {"cmd": "quit"}
Every wait has a time-out, and the whole process ends by itself after five minutes, or when its
stdin closes.
"""
import argparse
import json
import select
import socket
import sys
import time
import zlib

LIFETIME = 300.0


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def serve_commands(handle, lifetime=LIFETIME):
    """Answers the test's commands (one JSON object a line on stdin, one reply a line on stdout) until
    "quit", the end of stdin or the lifetime. handle(cmd) gives the reply, or None for an unknown command.
    A failing command is answered with its error, so the test never waits for a reply that cannot come."""
    end = time.monotonic() + lifetime
    while time.monotonic() < end:
        ready, _, _ = select.select([sys.stdin], [], [], 1.0)
        if not ready:
            continue
        text = sys.stdin.readline()
        if not text:
            break
        try:
            cmd = json.loads(text)
            if cmd.get("cmd") == "quit":
                reply({"ok": True})
                break
            answer = handle(cmd)
            reply(answer if answer is not None else {"ok": False, "error": "unknown command"})
        except Exception as exc:
            reply({"ok": False, "error": repr(exc)})


class Peer:
    def __init__(self, seed, multiplier):
        self.seed = seed & 0xFFFFFFFF
        self.multiplier = multiplier & 0xFFFFFFFF
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.conn = None
        self.inbuf = b""
        self.pending = []
        self.login = None
        self.state = self.seed
        self.key = 0

    @property
    def port(self):
        return self.listener.getsockname()[1]

    def accept(self, timeout):
        self.listener.settimeout(timeout)
        try:
            self.conn, _ = self.listener.accept()
        except socket.timeout:
            return {"ok": False, "error": "no client"}
        self.conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.inbuf = b""
        self.pending = []
        self.login = None
        self.state = self.seed
        return {"ok": True}

    @staticmethod
    def build(packets):
        out = b""
        for p in packets:
            if "corrupt" in p:
                data = bytes.fromhex(p["corrupt"])
            elif "repeat" in p:
                data = zlib.compress(bytes.fromhex(p["repeat"]) * int(p["times"]), 9)
            else:
                data = zlib.compress(bytes.fromhex(p["body"]), 9)
            if len(data) > 65535:
                raise ValueError("packet too large")
            out += bytes([len(data) >> 8, len(data) & 255]) + data
        return out

    def send(self, data):
        self.conn.settimeout(20.0)
        self.conn.sendall(data)
        return {"ok": True, "sent": len(data)}

    def parse_login(self, line):
        info = {"raw": line.hex(), "well_formed": False}
        if len(line) < 12 or line[0] != 32:
            return info
        key = line[1] - 32
        version = line[2:10]
        n = line[10] - 32
        if n < 0 or 11 + n >= len(line):
            return info
        account = line[11:11 + n]
        m = line[11 + n] - 32
        password = line[12 + n:]
        info.update(key=key, version=version.decode("latin-1"), account=account.hex(),
                    password=password.hex(),
                    well_formed=0 <= key <= 127 and m == len(password))
        self.key = key
        return info

    def descramble(self, line, errors):
        # line includes its LF and the junk byte
        length = len(line) - 1
        self.state = (self.state * self.multiplier + self.key) & 0xFFFFFFFF
        place = (self.state & 0xFFFF) % length
        junk = ((self.state >> 16) & 127) + 32
        if line[place] != junk:
            errors.append({"line": line.hex(), "place": place, "junk": junk})
        return line[:place] + line[place + 1:]

    def read_lines(self, count, scrambled, timeout):
        deadline = time.monotonic() + timeout
        lines, bodies, errors = [], [], []
        # Lines of a packet beyond `count` wait for the next call instead of being lost.
        pending = self.pending
        while len(lines) < count:
            while len(self.inbuf) >= 2:
                size = self.inbuf[0] * 256 + self.inbuf[1]
                if len(self.inbuf) < size + 2:
                    break
                body = zlib.decompress(self.inbuf[2:size + 2])
                self.inbuf = self.inbuf[size + 2:]
                bodies.append(len(body))
                if not body.endswith(b"\n"):
                    errors.append({"body_without_lf": body.hex()})
                # A junk byte is never an LF, so splitting at LF finds the scrambled lines.
                for raw in body.split(b"\n")[:-1]:
                    pending.append(raw + b"\n")
            while pending and len(lines) < count:
                raw = pending.pop(0)
                if self.login is None:
                    self.login = self.parse_login(raw[:-1])
                    lines.append(raw[:-1].hex())
                    continue
                if scrambled:
                    raw = self.descramble(raw, errors)
                lines.append(raw[:-1].hex())
            if len(lines) >= count:
                break
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.conn], [], [], left)
            if not ready:
                break
            chunk = self.conn.recv(65536)
            if not chunk:
                break
            self.inbuf += chunk
        if pending:
            errors.append({"unread_lines": len(pending)})
        return {"ok": len(lines) >= count, "lines": lines, "bodies": bodies, "errors": errors,
                "login": self.login}

    def close(self):
        if self.conn:
            self.conn.close()
            self.conn = None
        return {"ok": True}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=lambda s: int(s, 0), required=True)
    parser.add_argument("--multiplier", type=lambda s: int(s, 0), required=True)
    args = parser.parse_args()
    peer = Peer(args.seed, args.multiplier)
    reply({"port": peer.port})

    def handle(cmd):
        name = cmd.get("cmd")
        if name == "accept":
            return peer.accept(float(cmd.get("timeout", 20)))
        if name == "build":
            return {"ok": True, "hex": peer.build(cmd["packets"]).hex()}
        if name == "send":
            return peer.send(bytes.fromhex(cmd["hex"]))
        if name == "read_lines":
            return peer.read_lines(int(cmd["count"]), bool(cmd.get("scrambled", True)),
                                   float(cmd.get("timeout", 20)))
        if name == "close":
            return peer.close()
        return None

    serve_commands(handle)
    peer.close()
    peer.listener.close()


if __name__ == "__main__":
    main()
