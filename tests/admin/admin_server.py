#!/usr/bin/env python3
"""A game server for Varnok's tests and demonstration, written apart from the client's code.

It listens on 127.0.0.1 on a port the system chooses and reports it as the first line on stdout
({"port": N}; with --port-file also into that file). The administration client connects, logs in and
talks the administration protocol; the server keeps a small world (players online, accounts, stored
players, server flags), answers the client's requests from it, and keeps a transcript of every line it
receives (with --transcript also as a file, one JSON object per line).

Packets are built and read here with Python's own zlib: a 2-byte big-endian length, then a zlib
stream of lines (id + 32, payload, LF). Numbers in a line are biased by 32; a text is a length byte
(length + 32) and the text. The player property stream is coded by the codec below.

Driven by one JSON command per line on stdin, one JSON reply per command on stdout:
  {"cmd": "accept", "timeout": s}            wait for the client to connect and log in
  {"cmd": "read", "count": n, "timeout": s}  wait until n more lines arrived; returns them (hex)
  {"cmd": "transcript"}                      every line received so far (hex and id)
  {"cmd": "send", "lines": [hex, ...]}        those lines as one packet
  {"cmd": "send_raw", "hex": ...}             bytes as they are
  {"cmd": "add_player", "player": {...}}      a player comes online (AdmPlayerAdded)
  {"cmd": "remove_player", "id": n}           a player leaves (AdmPlayerLeft)
  {"cmd": "pm", "id": n, "text": s}           a private message from a player (SvPrivateMessage)
  {"cmd": "toall", "id": n, "text": s}        a player's chat line to everybody (SvToAll)
  {"cmd": "admin_message", "text": s}         SvAdminMessage
  {"cmd": "log", "text": s}                   AdmLogLine
  {"cmd": "disconnect_text", "text": s}       SvDisconnectMessage
  {"cmd": "flags", "flags": [...]}            the server flags
  {"cmd": "account", "account": {...}}        an account of the database (with "player": {...})
  {"cmd": "world"}                            the world as it stands
  {"cmd": "expected_account", "name": s, "email": s}
                                              the AdmChangeAccount payload (hex) this server expects
                                              for that account, with a new e-mail when given
  {"cmd": "expected_account_player", "name": s}
                                              the AdmSetAccountPlayer payload (hex) expected for the
                                              account's stored player sent back unchanged
  {"cmd": "close"}                            close the client's connection
  {"cmd": "quit"}
With --demo the world starts with three players (one of them staff, with an unread message holding
markup), accounts and a stored player, sent when the client has logged in.
Texts are Windows-1252 bytes on the wire and given as ordinary (Unicode) strings here.
Every wait has a time-out, and the process ends by itself after --lifetime seconds (default 300) or
when its stdin closes.
"""
import argparse
import json
import select
import socket
import sys
import time
import zlib

# ---- wire numbers and texts ----


def b(v):
    return bytes([v + 32])


def int2(v):
    return bytes([(v >> 7) + 32, (v & 127) + 32])


def int3(v):
    return bytes([((v >> 14) & 127) + 32, ((v >> 7) & 127) + 32, (v & 127) + 32])


def int4(v):
    return bytes([((v >> s) & 127) + 32 for s in (21, 14, 7, 0)])


def text(s):
    raw = s.encode("cp1252") if isinstance(s, str) else s
    if len(raw) > 223:
        raise ValueError("text too long for its length byte")
    return bytes([len(raw) + 32]) + raw


class Reader:
    """Reads the values of one payload; `ok` turns false when a read runs past the end."""

    def __init__(self, data):
        self.data, self.pos, self.ok = data, 0, True

    def left(self):
        return len(self.data) - self.pos

    def take(self, n):
        if self.left() < n:
            self.ok = False
            n = self.left()
        part = self.data[self.pos:self.pos + n]
        self.pos += n
        return part

    def byte(self):
        part = self.take(1)
        return part[0] - 32 if part else 0

    def int2(self):
        part = self.take(2)
        return (part[0] - 32) * 128 + (part[1] - 32) if len(part) == 2 else 0

    def text(self):
        n = max(0, self.byte())
        return self.take(n).decode("cp1252", "replace")

    def rest(self):
        return self.take(self.left()).decode("cp1252", "replace")


# ---- the player property stream ----

DEFAULT_PLAYER = {
    "nick": "", "full_hearts": 3, "hearts": 3.0, "rupees": 0, "darts": 5, "bombs": 10, "glove": 1,
    "bomb_power": 1, "sword_power": 1, "sword": "sword1.gif", "shield_power": 1, "shield": "shield1.gif",
    "ani": "idle", "head": "head0.gif", "colors": [2, 0, 10, 4, 18], "x": 30.5, "y": 30.0, "status": 16,
    "level": "onlinestartlocal.orlum", "horse": "", "bushes": 0, "mp": 0, "kills": 0, "deaths": 0,
    "online": 0, "ap": 50, "body": "body.png", "ip": 0, "rating": 1500, "deviation": 350,
    "effect_colors": None,
}

# What the client sends back for a stored player, in this order.
STORED_PLAYER_IDS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 18, 20, 21, 22, 23, 26, 27, 28, 29, 32, 35]


def name_without_gif(name):
    bare = name.replace("\\", "/").split("/")[-1].lower()
    i = bare.find(".gif")
    return bare[:i] if i >= 0 else bare


def encode_prop(pid, p):
    """The payload of one property id for the player values p."""
    if pid == 0:
        return text(p["nick"])
    if pid == 1:
        return b(p["full_hearts"])
    if pid == 2:
        return b(int(p["hearts"] * 2 + 0.0001))
    if pid == 3:
        return int3(p["rupees"])
    if pid in (4, 5, 6, 7, 26, 32):
        key = {4: "darts", 5: "bombs", 6: "glove", 7: "bomb_power", 26: "mp", 32: "ap"}[pid]
        return b(p[key])
    if pid == 8:
        standard = {"sword1.gif": 1, "sword2.gif": 2, "sword3.gif": 3, "sword4.gif": 4}
        if p["sword"] in standard:
            return b(standard[p["sword"]])
        v = min(50, max(10, p["sword_power"] + 30))
        return b(0) if v == 30 else b(v) + text(name_without_gif(p["sword"]))
    if pid == 9:
        standard = {"shield1.gif": 1, "shield2.gif": 2, "shield3.gif": 3}
        if p["shield"] in standard:
            return b(standard[p["shield"]])
        v = min(13, max(10, p["shield_power"] + 10))
        return b(0) if v == 10 else b(v) + text(name_without_gif(p["shield"]))
    if pid == 10:
        return text(p["ani"])
    if pid == 11:
        head = p["head"]
        stem = head.lower().rsplit(".", 1)[0]
        if stem.startswith("head") and stem[4:].isdigit() and int(stem[4:]) <= 99:
            return b(int(stem[4:]))
        name = name_without_gif(head)[:100].encode("cp1252")
        return bytes([len(name) + 132]) + name
    if pid == 13:
        return b"".join(b(c) for c in p["colors"])
    if pid == 15:
        return b(round(p["x"] * 2))
    if pid == 16:
        return b(round(p["y"] * 2))
    if pid == 18:
        return b(p["status"])
    if pid == 20:
        return text(p["level"])
    if pid == 21:
        return text(name_without_gif(p["horse"]) if p["horse"] else "")
    if pid == 22:
        return b(p["bushes"])
    if pid == 23:
        colors = p["effect_colors"]
        return b"!" + bytes(c + 32 for c in colors) if colors else b(0)
    if pid in (27, 28, 29):
        return int3(p[{27: "kills", 28: "deaths", 29: "online"}[pid]])
    if pid == 30:
        ip = p["ip"]
        return bytes([(ip >> 28) + 32] + [((ip >> s) & 127) + 32 for s in (21, 14, 7, 0)])
    if pid == 35:
        return text(name_without_gif(p["body"]))
    if pid == 36:
        r, d = p["rating"], p["deviation"]
        return bytes([r // 32 + 32, (r % 32) * 4 + d // 128 + 32, d % 128 + 32])
    raise ValueError("no coding for id %d" % pid)


def encode_props(p, ids):
    full = dict(DEFAULT_PLAYER)
    full.update(p)
    return b"".join(bytes([i + 32]) + encode_prop(i, full) for i in ids)


def stored_player_stream(p):
    """What the client's editor sends back for a stored player left unchanged: every stored value as
    it was, the ones the editor shows and the ones it does not (horse, bushes, effect colours, kills,
    deaths, online time)."""
    return encode_props(p, STORED_PLAYER_IDS)


# The names of the stored ids, for the transcript.
PROP_NAMES = {1: "full_hearts", 2: "hearts", 3: "rupees", 4: "darts", 5: "bombs", 6: "glove", 7: "bomb_power",
              8: "sword", 9: "shield", 10: "ani", 11: "head", 13: "colors", 15: "x", 16: "y", 18: "status",
              20: "level", 21: "horse", 22: "bushes", 23: "effect_colors", 26: "mp", 27: "kills", 28: "deaths",
              29: "online", 32: "ap", 35: "body", 30: "ip", 36: "rating"}


def split_props(stream):
    """The entries of a property stream as {id: payload bytes}; None when it is cut or holds an id this
    server does not know."""
    out, pos = {}, 0
    while pos < len(stream):
        pid, pos = stream[pos] - 32, pos + 1
        first = stream[pos] - 32 if pos < len(stream) else 0
        if pid in (10, 20, 21, 35):
            size = 1 + first
        elif pid == 8:
            size = 1 + (1 + stream[pos + 1] - 32) if first > 4 and pos + 1 < len(stream) else 1
        elif pid == 9:
            size = 1 + (1 + stream[pos + 1] - 32) if first > 3 and pos + 1 < len(stream) else 1
        elif pid == 11:
            size = 1 + (first - 100 if first >= 100 else 0)
        elif pid == 23:
            size = 5 if first >= 1 else 1
        elif pid == 13 or pid == 30:
            size = 5
        elif pid in (3, 27, 28, 29, 36):
            size = 3
        elif pid in PROP_NAMES:
            size = 1
        else:
            return None
        if pos + size > len(stream):
            return None
        out[pid], pos = stream[pos:pos + size], pos + size
    return out


def prop_value(pid, payload):
    """One entry's value in a readable form, for the transcript."""
    v = [c - 32 for c in payload]
    if pid in (10, 20, 21, 35):
        return payload[1:].decode("cp1252", "replace")
    if pid in (3, 27, 28, 29):
        return (v[0] << 14) + (v[1] << 7) + v[2]
    if pid in (2, 15, 16):
        return v[0] / 2
    if pid == 13:
        return v
    if pid == 23:
        return v[1:] if v[0] >= 1 else None
    if pid in (8, 9) and len(v) > 1:
        return [v[0], payload[2:].decode("cp1252", "replace")]
    if pid == 11 and v[0] >= 100:
        return payload[1:].decode("cp1252", "replace")
    return v[0]


def stored_player_changes(p, stream):
    """The names of the stored values that the stream changes, against the stored player p."""
    before, after = split_props(encode_props(p, STORED_PLAYER_IDS)), split_props(stream)
    if after is None:
        return None
    return sorted(PROP_NAMES[i] for i in set(before) | set(after) if before.get(i) != after.get(i))


# ---- records ----


def account_record(a, with_ban_time):
    out = text(a["name"]) + text(a.get("password", "")) + text(a.get("email", ""))
    out += b"!" if a.get("banned") else b" "
    out += b"!" if a.get("load_only") else b" "
    out += b(a.get("admin_level", 0)) + text(a.get("admin_worlds", "all"))
    if with_ban_time:
        out += text(a.get("ban_time", ""))
    return out + text(a.get("ban_reason", "")[:220])


def account_player_record(a, number):
    p = a["player"]
    out = int2(number) + text(a["name"]) + text(p.get("world", "")) + text(encode_props(p, STORED_PLAYER_IDS + [30, 36]))
    weapons = p.get("weapons", [])
    out += int2(len(weapons)) + b"".join(text(w) for w in weapons)
    chests = p.get("chests", [])  # [x, y, level]
    out += int2(len(chests)) + b"".join(text(bytes([x + 32, y + 32]) + lvl.encode("cp1252")) for x, y, lvl in chests)
    flags = p.get("flags", [])
    out += b(len(flags)) + b"".join(text(f) for f in flags)
    return out + text(p.get("comments", ""))


def expected_stored_player(a):
    p = a["player"]
    out = text(a["name"]) + text(p.get("world", "")) + text(stored_player_stream(p))
    weapons = p.get("weapons", [])
    out += int2(len(weapons)) + b"".join(text(w) for w in weapons)
    chests = p.get("chests", [])
    out += int2(len(chests)) + b"".join(text(bytes([x + 32, y + 32]) + lvl.encode("cp1252")) for x, y, lvl in chests)
    flags = p.get("flags", [])
    out += b(len(flags)) + b"".join(text(f) for f in flags)
    return out + text(p.get("comments", ""))


def parse_account(payload):
    r = Reader(payload)
    a = {"name": r.text(), "password": r.text(), "email": r.text()}
    a["banned"] = r.byte() > 0
    a["load_only"] = r.byte() > 0
    a["admin_level"] = r.byte()
    a["admin_worlds"] = r.text()
    a["ban_reason"] = r.text()
    return a if r.ok else None


def comma_list(lines):
    """Lines as the comma list a message travels as: an item holding a blank, a comma or a double
    quote (or nothing) goes in double quotes, with its double quotes doubled."""
    out = []
    for line in lines:
        if line == "" or any(c in line for c in ' ,"') or any(ord(c) < 32 for c in line):
            line = '"' + line.replace('"', '""') + '"'
        out.append(line)
    return ",".join(out)


DEMO_MESSAGE = comma_list(["<b>Welcome back!</b> The new map is up: see www.example.org/map",
                           "<script>alert('gone')</script>Yours, <i>Rhea</i>"])


def demo_world():
    return {
        "players": [
            {"id": 1, "account": "rhea", "nick": "(Admin) Rhea", "level": "onlinestartlocal.orlum", "head": "head3.gif",
             "x": 30, "y": 30},
            {"id": 2, "account": "tomas", "nick": "Tomas", "level": "cave_a.orlum", "head": "head5.gif", "x": 12,
             "y": 40.5},
            {"id": 3, "account": "wren", "nick": "Wren", "level": "town.orlum", "head": "head7.gif", "x": 44, "y": 9},
        ],
        "messages": [{"id": 1, "text": DEMO_MESSAGE}],
        "flags": ["event=harvest", "maxplayers=64", "pvp"],
        "accounts": [
            {"name": "rhea", "email": "rhea@example.org", "admin_level": 3, "admin_worlds": "all"},
            {"name": "tomas", "email": "tomas@example.org", "ban_reason": comma_list(["spam", "bad words"]),
             "player": {"world": "main", "level": "cave_a.orlum", "x": 12, "y": 40.5, "hearts": 4.5, "full_hearts": 6,
                        "rupees": 1250, "darts": 30, "bombs": 12, "glove": 2, "sword_power": 2, "sword": "sword2.gif",
                        "shield_power": 1, "shield": "shield1.gif", "head": "head5.gif", "body": "body.png",
                        "ani": "idle", "colors": [1, 9, 9, 12, 18], "status": 80, "mp": 40, "ap": 60,
                        "kills": 7, "deaths": 3, "online": 36000, "ip": 0x7F000001, "horse": "horse2.gif",
                        "bushes": 3, "effect_colors": [10, 20, 30, 40],
                        "weapons": ["bow", "fireball"], "chests": [[10, 2, "cave_a.orlum"], [40, 20, "town.orlum"]],
                        "flags": ["door=open", "quest1"], "comments": comma_list(["helpful", "asks a lot"])}},
            {"name": "wren", "email": "wren@example.org"},
            {"name": "Ada", "email": "ada@example.org", "banned": True, "ban_time": "2024-06-01",
             "ban_reason": "cheating"},
        ],
        "log": ["Server: world loaded (3 players online)", "<b>markup</b> stays text: <i>see</i>"],
    }


class Server:
    def __init__(self, world, transcript_path):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.conn = None
        self.inbuf = b""
        self.lines = []        # every line received, in order
        self.unread = []       # lines not yet handed out by "read"
        self.logged_in = False
        self.world = world or {"players": [], "messages": [], "flags": [], "accounts": [], "log": []}
        self.demo = world is not None
        self.transcript = open(transcript_path, "w") if transcript_path else None

    @property
    def port(self):
        return self.listener.getsockname()[1]

    # -- packets --
    def send_lines(self, lines):
        if not self.conn:
            return {"ok": False, "error": "no client"}
        body = b"".join(line + b"\n" for line in lines)
        packed = zlib.compress(body, 9)
        self.conn.settimeout(20.0)
        self.conn.sendall(bytes([len(packed) >> 8, len(packed) & 255]) + packed)
        return {"ok": True}

    def send(self, pid, payload):
        return self.send_lines([bytes([pid + 32]) + payload])

    def pump(self, timeout):
        """Reads what arrived within the time (at most), handling every whole line."""
        if not self.conn:
            return False
        ready, _, _ = select.select([self.conn], [], [], max(0.0, timeout))
        if not ready:
            return True
        chunk = self.conn.recv(65536)
        if not chunk:
            self.conn.close()
            self.conn = None
            return False
        self.inbuf += chunk
        while len(self.inbuf) >= 2:
            size = self.inbuf[0] * 256 + self.inbuf[1]
            if len(self.inbuf) < size + 2:
                break
            body = zlib.decompress(self.inbuf[2:size + 2])
            self.inbuf = self.inbuf[size + 2:]
            for line in body.split(b"\n")[:-1]:
                self.received(line)
        return True

    def received(self, line):
        self.lines.append(line)
        self.unread.append(line)
        if self.transcript:
            entry = {"id": line[0] - 32 if line else -1, "hex": line.hex(),
                     "text": line[1:].decode("cp1252", "replace")}
            if line and line[0] - 32 == 76:
                entry.update(self.stored_player_entry(line[1:]))
            self.transcript.write(json.dumps(entry) + "\n")
            self.transcript.flush()
        if line:
            self.answer(line[0] - 32, line[1:])

    # -- the world --
    def player(self, pid):
        for p in self.world["players"]:
            if p["id"] == pid:
                return p
        return None

    def account(self, name):
        for a in self.world["accounts"]:
            if a["name"] == name:
                return a
        return None

    def stored_player_entry(self, payload):
        """For the transcript: which stored values an AdmSetAccountPlayer changes, and the values it
        leaves as they were."""
        r = Reader(payload)
        name, _world, stream = r.text(), r.text(), r.take(max(0, r.byte()))
        a = self.account(name)
        if not r.ok or not a or "player" not in a:
            return {"stored_player": None}
        changed = stored_player_changes(a["player"], stream)
        entries = split_props(stream) or {}
        kept = {PROP_NAMES[i]: prop_value(i, entries[i]) for i in sorted(entries)
                if changed is not None and PROP_NAMES[i] not in changed}
        return {"stored_player": name, "changed": changed, "unchanged": kept}

    def player_added(self, p):
        props = {k: v for k, v in p.items() if k not in ("id", "account")}
        self.send(55, int2(p["id"]) + text(p["account"]) + encode_props(props, [0, 11, 20, 15, 16]))

    def answer(self, pid, payload):
        r = Reader(payload)
        if pid == 1 and not self.logged_in:
            self.logged_in = True
            if self.demo:
                self.send_world()
        elif pid == 68:
            flags = self.world["flags"]
            self.send(61, int2(len(flags)) + b"".join(text(f) for f in flags))
        elif pid == 69:
            n = r.int2()
            self.world["flags"] = [r.text() for _ in range(n)]
        elif pid == 72:
            pattern, conditions = r.text(), r.text()
            self.world.setdefault("queries", []).append([pattern, conditions])  # kept, never evaluated
            self.send(70, b"".join(text(a["name"]) for a in self.world["accounts"]))
        elif pid == 77:
            a = self.account(r.rest())
            if a:
                self.send(73, account_record(a, True))
        elif pid in (74, 73):
            if pid == 74:
                name = r.text()
            else:
                p = self.player(r.int2())
                name = p["account"] if p else ""
            a = self.account(name)
            if a and "player" in a:
                self.send(72, account_player_record(a, 1))
        elif pid in (70, 78):
            a = parse_account(payload)
            if a:
                old = self.account(a["name"])
                if old:
                    old.update(a)
                else:
                    self.world["accounts"].append(a)
        elif pid == 71:
            name = r.rest()
            self.world["accounts"] = [a for a in self.world["accounts"] if a["name"] != name]
        elif pid == 82:
            p = self.player(r.int2())
            x, y, level = r.byte() / 2, r.byte() / 2, r.rest()
            if p and r.ok:
                p.update(x=x, y=y, level=level)
                self.send(59, int2(p["id"]) + encode_props({"level": level, "x": x, "y": y}, [20, 15, 16]))
        elif pid == 61:
            p = self.player(r.int2())
            if p:
                self.world["players"].remove(p)
                self.send(56, int2(p["id"]))

    def send_world(self):
        # One packet each, a little apart, so the client sees them arrive one after the other.
        for p in self.world["players"]:
            self.player_added(p)
            time.sleep(0.05)
        for m in self.world["messages"]:
            self.send(37, int2(m["id"]) + m["text"].encode("cp1252"))
        for line in self.world["log"]:
            self.send(74, line.encode("cp1252"))

    # -- commands --
    def accept(self, timeout):
        deadline = time.monotonic() + timeout
        if self.conn is None:
            self.listener.settimeout(timeout)
            try:
                self.conn, _ = self.listener.accept()
            except socket.timeout:
                return {"ok": False, "error": "no client"}
            self.inbuf = b""
            self.logged_in = False
        while not self.logged_in and self.conn and time.monotonic() < deadline:
            self.pump(deadline - time.monotonic())
        return {"ok": self.logged_in}

    def read(self, count, timeout):
        deadline = time.monotonic() + timeout
        while len(self.unread) < count and self.conn and time.monotonic() < deadline:
            self.pump(deadline - time.monotonic())
        lines, self.unread = self.unread[:count], self.unread[count:]
        return {"ok": len(lines) == count, "lines": [line.hex() for line in lines]}

    def command(self, cmd):
        name = cmd.get("cmd")
        if name == "accept":
            return self.accept(float(cmd.get("timeout", 20)))
        if name == "read":
            return self.read(int(cmd["count"]), float(cmd.get("timeout", 10)))
        if name == "transcript":
            return {"ok": True, "lines": [line.hex() for line in self.lines]}
        if name == "send":
            return self.send_lines([bytes.fromhex(h) for h in cmd["lines"]])
        if name == "send_raw":
            self.conn.sendall(bytes.fromhex(cmd["hex"]))
            return {"ok": True}
        if name == "add_player":
            self.world["players"].append(cmd["player"])
            self.player_added(cmd["player"])
            return {"ok": True}
        if name == "remove_player":
            p = self.player(int(cmd["id"]))
            if p:
                self.world["players"].remove(p)
            return self.send(56, int2(int(cmd["id"])))
        if name == "pm":
            return self.send(37, int2(int(cmd["id"])) + cmd["text"].encode("cp1252"))
        if name == "toall":
            return self.send(13, int2(int(cmd["id"])) + text(cmd["text"]))
        if name == "admin_message":
            return self.send(35, cmd["text"].encode("cp1252"))
        if name == "log":
            return self.send(74, cmd["text"].encode("cp1252"))
        if name == "disconnect_text":
            return self.send(16, cmd["text"].encode("cp1252"))
        if name == "flags":
            self.world["flags"] = cmd["flags"]
            return {"ok": True}
        if name == "account":
            self.world["accounts"].append(cmd["account"])
            return {"ok": True}
        if name == "world":
            return {"ok": True, "world": self.world}
        if name == "expected_account":
            a = dict(self.account(cmd["name"]))
            a["password"] = cmd.get("password", "")
            if "email" in cmd:
                a["email"] = cmd["email"]
            return {"ok": True, "hex": account_record(a, False).hex()}
        if name == "expected_account_player":
            return {"ok": True, "hex": expected_stored_player(self.account(cmd["name"])).hex()}
        if name == "close":
            if self.conn:
                self.conn.close()
                self.conn = None
            return {"ok": True}
        return {"ok": False, "error": "unknown command"}


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", action="store_true")
    parser.add_argument("--transcript")
    parser.add_argument("--port-file")
    parser.add_argument("--lifetime", type=float, default=300.0)
    args = parser.parse_args()
    server = Server(demo_world() if args.demo else None, args.transcript)
    reply({"port": server.port})
    if args.port_file:
        with open(args.port_file, "w") as f:
            f.write("%d\n" % server.port)
    end = time.monotonic() + args.lifetime
    stdin_open = True
    while time.monotonic() < end:
        waits = [server.listener] if server.conn is None else [server.conn]
        if stdin_open:
            waits.append(sys.stdin)
        ready, _, _ = select.select(waits, [], [], 0.5)
        if server.listener in ready and server.conn is None:
            server.conn, _ = server.listener.accept()
            server.inbuf, server.logged_in = b"", False
        if server.conn is not None and server.conn in ready:
            server.pump(0)
        if sys.stdin in ready:
            line = sys.stdin.readline()
            if not line:
                stdin_open = False
                if not args.demo:
                    break
                continue
            try:
                cmd = json.loads(line)
                if cmd.get("cmd") == "quit":
                    reply({"ok": True})
                    break
                reply(server.command(cmd))
            except Exception as exc:  # the driver sees the failure instead of waiting for a reply
                reply({"ok": False, "error": repr(exc)})
    if server.conn:
        server.conn.close()
    server.listener.close()


if __name__ == "__main__":
    main()
