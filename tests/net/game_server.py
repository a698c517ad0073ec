#!/usr/bin/env python3
"""A game server for the online tests and the online demonstration, written apart from the client code.

It builds every server message from the protocol's own description (wire numbers, the two property
streams of prop_codec.py, level boards, sign codes, raw blocks) and reads the client's lines with the
framing and descrambling of peer_server.py. Besides the TCP listener it owns one UDP socket that plays
another player's client, and a second one that plays a stranger.

It listens on 127.0.0.1 (port 0: the system chooses) and reports {"port": N, "udp": U, "stranger": S}
as its first line on stdout. Then one JSON command per line on stdin, one JSON reply per command:

  {"cmd": "accept", "timeout": s}      wait for a client; reads and reports its login line
  {"cmd": "send", "messages": [M, ...]}
      builds the messages and sends them, lines packed into packets; a raw block ends its packet.
      M is one of (ids, x, y in tiles, names as text):
        {"msg": "player_props", "props": [[id, value], ...]}      own properties
        {"msg": "other_player", "id": n, "props": [...]}           another player's properties
        {"msg": "npc", "id": n, "props": [...]}                    NPC properties (NPC stream)
        {"msg": "npc_script", "id": n, "script": text}
        {"msg": "flag_set", "flag": text}    {"msg": "flag_del", "flag": text}
        {"msg": "warp", "x": x, "y": y, "level": name}
        {"msg": "board", "fill": t, "cells": [[x, y, t], ...], "rows": [[y, [t, ...]], ...]}
        {"msg": "level_name", "name": text, "changes": [C, ...]}  C = {"x","y","w","h","tiles"}
        {"msg": "current_level_name", "name": text}
        {"msg": "link", "text": text}
        {"msg": "sign", "x": x, "y": y, "text": text}
        {"msg": "chest", "x": x, "y": y, "opened": bool, "item": i, "sign": s}
        {"msg": "mod_time", "time": seconds}
        {"msg": "board_modify", "x","y","w","h","tiles"}
        {"msg": "to_all", "id": n, "text": text}
        {"msg": "is_leader"}   {"msg": "relay_mode"}
        {"msg": "file", "name": text, "time": seconds, "hex": data}
        {"msg": "file_up_to_date", "name": text}   {"msg": "file_unavailable", "name": text}
        {"msg": "disconnect_message", "text": text}
        {"msg": "admin_message", "text": text}
        {"msg": "line", "hex": bytes}       a line as given (id byte first, no LF)
  {"cmd": "read", "count": n, "timeout": s}
      the client's next n lines, descrambled: {"lines": [hex], "ids": [id]}
  {"cmd": "expect", "lines": [E, ...], "timeout": s}
      reads as many lines and compares each with the bytes built here:
        {"id": 2, "props": [[id, value], ...]}          ClPlayerProps of those entries
        {"id": 3, "npc": n, "props": [...]}             ClNPCProps
        {"id": i, "hex": payload}                       any line
      -> {"ok": bool, "got": [hex], "want": [hex]}
        {"id": 0 | 30, "enter": {"x", "y", "level", ["time"]}}  ClEnterLevel, ClEnterCachedLevel
  {"cmd": "expect_among", "line": E, "timeout": s}
      every line that arrives within the time; ok when the line E (as for expect) is among them
  {"cmd": "drain", "timeout": s}        every line that arrives within the time
  {"cmd": "udp_send", "from": "peer" | "stranger", "hex": bytes}   one datagram to the client's port
  {"cmd": "udp_line", "sender": id, "receiver": id, "line": hex, ["from": "stranger"]}
      a peer line, encoded for the receiver with the peer's next sequence byte, sent from the peer
      socket (or the stranger's); the reply holds the datagram's bytes
  {"cmd": "udp_read", "timeout": s, "sender": id, "receiver": id}
      the datagrams the peer socket got, decoded: {"lines": [hex]}
  {"cmd": "set_client_udp", "port": p}  where udp_send goes
  {"cmd": "encode" | "decode", ...}     prop_codec.py's commands
  {"cmd": "close"}   {"cmd": "quit"}
Every wait has a time-out; the process ends by itself after ten minutes, or when its stdin closes.
"""
import argparse
import os
import select
import socket
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prop_codec  # noqa: E402
from peer_server import Peer, reply, serve_commands  # noqa: E402  (framing, descrambling, command loop)

LIFETIME = 600.0
RAW_LENGTH = 100


def by(v):
    return bytes([v + 32])


def int2(v):
    return bytes([(v >> 7) + 32, (v & 127) + 32])


def int3(v):
    return bytes([((v >> 14) & 127) + 32, ((v >> 7) & 127) + 32, (v & 127) + 32])


def time5(t):
    return bytes([((t >> s) & 127) + 32 for s in (28, 21, 14, 7, 0)])


def half(v):
    return bytes([int(round(v * 2)) + 32])


def latin(text):
    return text.encode("latin-1")


# The sign font: glyph numbers of the characters a sign can hold.
SIGN_GLYPHS = {}
for i, c in enumerate("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?-.,"):
    SIGN_GLYPHS[c] = i
SIGN_GLYPHS.update({">": 68, "(": 69, ")": 70, '"': 76, "'": 81, ":": 82, "/": 83, "~": 84, "&": 85,
                    " ": 89, "<": 90, ";": 95, "\n": 96})


def sign_code(text):
    """Plain characters of the sign font only (the tests need no escapes)."""
    return bytes(SIGN_GLYPHS[c] + 32 for c in text.rstrip(" \r\n"))


def board_bytes(layout):
    tiles = [layout.get("fill", 0)] * 4096
    for y, row in layout.get("rows", []):
        for x, t in enumerate(row):
            tiles[x + 64 * y] = t
    for x, y, t in layout.get("cells", []):
        tiles[x + 64 * y] = t
    return b"".join(bytes([t & 255, (t >> 8) & 255]) for t in tiles)


def change_record(c):
    out = by(c["x"]) + by(c["y"]) + by(c["w"]) + by(c["h"])
    for t in c["tiles"]:
        out += bytes([(t >> 7) + 32, (t & 127) + 32])
    return out


def build_message(m):
    """The line (without LF) or ("raw", block) of one message."""
    kind = m["msg"]
    if kind == "player_props":
        return by(9) + prop_codec.encode_stream("player", m["props"])
    if kind == "other_player":
        return by(8) + int2(m["id"]) + prop_codec.encode_stream("player", m["props"])
    if kind == "npc":
        return by(3) + int3(m["id"]) + prop_codec.encode_stream("npc", m["props"])
    if kind == "npc_script":
        return by(26) + int3(m["id"]) + latin(m["script"])
    if kind == "flag_set":
        return by(28) + latin(m["flag"])
    if kind == "flag_del":
        return by(31) + latin(m["flag"])
    if kind == "warp":
        return by(14) + half(m["x"]) + half(m["y"]) + latin(m["level"])
    if kind == "board":
        return ("raw", by(101) + board_bytes(m))
    if kind == "level_name":
        return by(0) + b"".join(change_record(c) for c in m.get("changes", []))
    if kind == "current_level_name":
        return by(6) + latin(m["name"])
    if kind == "link":
        return by(1) + latin(m["text"])
    if kind == "sign":
        return by(5) + by(m["x"]) + by(m["y"]) + sign_code(m["text"])
    if kind == "chest":
        out = by(4) + by(1 if m.get("opened") else 0) + by(m["x"]) + by(m["y"])
        if not m.get("opened"):
            out += by(m["item"]) + by(m.get("sign", -1))
        return out
    if kind == "mod_time":
        return by(39) + time5(m["time"])
    if kind == "board_modify":
        return by(7) + change_record(m)
    if kind == "to_all":
        text = latin(m["text"])
        return by(13) + int2(m["id"]) + by(len(text)) + text
    if kind == "is_leader":
        return by(10)
    if kind == "relay_mode":
        return by(44)
    if kind == "file":
        name = latin(m["name"])
        return ("raw", by(102) + time5(m["time"]) + by(len(name)) + name + bytes.fromhex(m["hex"]))
    if kind == "file_up_to_date":
        return by(30) + latin(m["name"])
    if kind == "file_unavailable":
        return by(45) + latin(m["name"])
    if kind == "disconnect_message":
        return by(16) + latin(m["text"])
    if kind == "admin_message":
        return by(35) + latin(m["text"])
    if kind == "line":
        return bytes.fromhex(m["hex"])
    raise ValueError("unknown message " + kind)


def packets(messages):
    """Packet bodies: lines gather until a raw block, which ends its packet."""
    bodies, body = [], b""
    for m in messages:
        built = build_message(m)
        if isinstance(built, tuple):
            block = built[1]
            body += by(RAW_LENGTH) + int3(len(block)) + b"\n" + block
            bodies.append(body)
            body = b""
        else:
            if b"\n" in built:
                raise ValueError("a line holds a line feed")
            body += built + b"\n"
            if len(body) > 3000:
                bodies.append(body)
                body = b""
    if body:
        bodies.append(body)
    return bodies


def expected_line(e):
    if "enter" in e:  # ClEnterLevel (id 0) or, with a time, ClEnterCachedLevel (id 30)
        m = e["enter"]
        stamp = time5(m["time"]) if "time" in m else b""
        return by(e["id"]) + stamp + half(m["x"]) + half(m["y"]) + latin(m["level"])
    if "props" in e and e["id"] == 2:
        return by(2) + prop_codec.encode_stream("player", e["props"])
    if e["id"] == 3:
        return by(3) + int3(e["npc"]) + prop_codec.encode_stream("npc", e["props"])
    return by(e["id"]) + bytes.fromhex(e.get("hex", ""))


class Datagrams:
    """The peer datagram codec: a sequence byte, then the line; every byte XOR the pair's key."""

    def __init__(self):
        self.send_sequence = {}
        self.last_sequence = {}

    @staticmethod
    def key(a, b):
        return (a ^ b) & 255

    def encode(self, sender, receiver, line):
        s = self.send_sequence.get(receiver, 0)
        self.send_sequence[receiver] = (s + 1) % 256
        k = self.key(sender, receiver)
        return bytes(c ^ k for c in bytes([s]) + line)

    def decode(self, sender, receiver, data):
        k = self.key(sender, receiver)
        plain = bytes(c ^ k for c in data)
        if not plain or plain[0] == self.last_sequence.get(sender, -1):
            return None
        self.last_sequence[sender] = plain[0]
        return plain[1:]


class GameServer(Peer):
    def __init__(self, seed, multiplier):
        super().__init__(seed, multiplier)
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.bind(("127.0.0.1", 0))
        self.stranger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.stranger.bind(("127.0.0.1", 0))
        self.client_udp = 0
        self.datagrams = Datagrams()
        self.queued = []  # lines read ahead of an expect

    def accept_login(self, timeout):
        result = self.accept(timeout)
        if not result["ok"]:
            return result
        got = self.read_lines(1, True, timeout)
        result["login"] = got.get("login")
        result["ok"] = got["ok"]
        self.queued = []
        return result

    def send_messages(self, messages):
        data = self.build([{"body": b.hex()} for b in packets(messages)])
        return self.send(data)

    def next_lines(self, count, timeout):
        while len(self.queued) < count:
            got = self.read_lines(count - len(self.queued), True, timeout)
            self.queued += got["lines"]
            if not got["ok"]:
                break
        lines, self.queued = self.queued[:count], self.queued[count:]
        return lines

    def expect(self, wanted, timeout):
        got = self.next_lines(len(wanted), timeout)
        want = [expected_line(e).hex() for e in wanted]
        return {"ok": got == want, "got": got, "want": want}

    def drain(self, timeout):
        lines = self.queued
        self.queued = []
        # One read until the time is up: a packet often holds several lines, and reading them one at a
        # time would drop the rest of each packet.
        got = self.read_lines(1 << 30, True, timeout)
        return lines + got["lines"]

    def udp_read(self, timeout, sender, receiver):
        lines, raw = [], []
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.udp], [], [], left)
            if not ready:
                break
            data, _ = self.udp.recvfrom(4096)
            raw.append(data.hex())
            line = self.datagrams.decode(sender, receiver, data)
            if line is not None:
                lines.append(line.hex())
        return {"ok": True, "lines": lines, "raw": raw}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=lambda s: int(s, 0), required=True)
    parser.add_argument("--multiplier", type=lambda s: int(s, 0), required=True)
    args = parser.parse_args()
    server = GameServer(args.seed, args.multiplier)
    reply({"port": server.port, "udp": server.udp.getsockname()[1],
           "stranger": server.stranger.getsockname()[1]})

    def handle(cmd):
        name = cmd.get("cmd")
        timeout = float(cmd.get("timeout", 10))
        if name == "accept":
            return server.accept_login(timeout)
        if name == "send":
            return server.send_messages(cmd["messages"])
        if name == "read":
            lines = server.next_lines(int(cmd["count"]), timeout)
            return {"ok": len(lines) == int(cmd["count"]), "lines": lines,
                    "ids": [bytes.fromhex(h)[0] - 32 for h in lines if h]}
        if name == "expect":
            return server.expect(cmd["lines"], timeout)
        if name == "expect_among":
            lines = server.drain(timeout)
            want = expected_line(cmd["line"]).hex()
            return {"ok": want in lines, "got": lines, "want": want}
        if name == "drain":
            lines = server.drain(timeout)
            return {"ok": True, "lines": lines, "ids": [bytes.fromhex(h)[0] - 32 for h in lines if h]}
        if name == "set_client_udp":
            server.client_udp = int(cmd["port"])
            return {"ok": True}
        if name == "udp_send":
            sock = server.udp if cmd.get("from", "peer") == "peer" else server.stranger
            sock.sendto(bytes.fromhex(cmd["hex"]), ("127.0.0.1", server.client_udp))
            return {"ok": True}
        if name == "udp_line":
            data = server.datagrams.encode(int(cmd["sender"]), int(cmd["receiver"]),
                                           bytes.fromhex(cmd["line"]))
            sock = server.udp if cmd.get("from", "peer") == "peer" else server.stranger
            sock.sendto(data, ("127.0.0.1", server.client_udp))
            return {"ok": True, "hex": data.hex()}
        if name == "udp_read":
            return server.udp_read(timeout, int(cmd["sender"]), int(cmd["receiver"]))
        if name == "encode":
            return {"ok": True, "hex": [prop_codec.encode_stream(cmd["stream"], s).hex()
                                        for s in cmd["sets"]]}
        if name == "decode":
            return {"ok": True, "sets": [prop_codec.decode_stream(cmd["stream"], bytes.fromhex(h))
                                         for h in cmd["hex"]]}
        if name == "close":
            return server.close()
        return None

    serve_commands(handle, LIFETIME)
    server.close()
    server.listener.close()


if __name__ == "__main__":
    main()
