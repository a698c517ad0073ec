#!/usr/bin/env python3
"""The two property streams of the game protocol, written for the tests apart from the client code.

A stream is a run of entries: one id byte (id + 32) and that id's value bytes. Values are handled here
as plain JSON values, so a test can compare what this codec and the client make of the same set:

Player stream (ids 0..36, 50, 51)
  texts (0 nickname, 10 animation, 12 chat, 20 level, 21 horse, 34 account, 35 body): str
  bytes (1, 4, 5, 6, 7, 18, 22, 26, 32, 33, 50, 51): int
  2 hearts, 15 x, 16 y: float (hearts are sent doubled, x and y in half tiles)
  3 rupees, 24 carried NPC, 27, 28, 29, 31 UDP port: int (three groups of 7 bits)
  8 sword, 9 shield: {"power": int, "image": str}
  11 head: str (an image name), or null for no head image
  13 colours: [5 ints]; 23 effect colours: null or [4 ints]
  14 player id, 25 AP counter: int (two groups of 7 bits)
  17 sprite: {"dir": int, "code": int}
  19 carried object: the carry sprite (int, -1 for none)
  30 IPv4 address: int (the first octet in the top byte)
  36 rating: [rating, deviation]

NPC stream (ids 0..35)
  0 image, 12 animation, 15 chat, 20 nickname, 21 horse, 35 body: str
  1 script: str
  2 x, 3 y, 4 hearts: float
  5 rupees, 17 NPC id: int
  6..9, 13 visibility bits, 14 blocking bits, 23..32 save values, 33 AP: int
  10 sword, 11 shield: {"power": int, "image": str}
  16 hurt push: [dx, dy] (floats)
  18 sprite: {"dir": int, "frame": int}
  19 colours: [5 ints]
  22 head: str, or null for no head image
  34 image part: [x, y, width, height]

Encoding clamps a value to what its bytes carry; decoding gives the value a receiver ends up with.
Run as a program, it answers one JSON command per line on stdin:
  {"cmd": "encode", "stream": "player" | "npc", "sets": [[[id, value], ...], ...]}
      -> {"ok": true, "hex": [hex of each stream]}
  {"cmd": "decode", "stream": "player" | "npc", "hex": [...]}
      -> {"ok": true, "sets": [[[id, value], ...], ...]}
"""
import json
import math
import sys

BYTE_MAX = 223
INT3_MAX = 2097151
TEXT_MAX = 223
NICK_MAX = 200


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def b(v):
    return bytes([clamp(int(v), 0, BYTE_MAX) + 32])


def latin(text):
    return text.encode("latin-1")


def unlatin(raw):
    return raw.decode("latin-1")


def clean(text, limit):
    """Cuts a text to its limit and drops bytes below 32 (a line feed would end the message line)."""
    raw = bytes(c for c in latin(text) if c >= 32)
    return raw[:limit]


def text(t, limit=TEXT_MAX):
    raw = clean(t, limit)
    return bytes([len(raw) + 32]) + raw


def groups(v, n, top):
    v = clamp(int(v), 0, top)
    out = []
    for i in range(n - 1, -1, -1):
        out.append(((v >> (7 * i)) & 127) + 32)
    return bytes(out)


def int3(v):
    return groups(v, 3, INT3_MAX)


def int2(v):
    return groups(v, 2, 16383)


def floor_coord(x):
    return math.floor(x + 0.0001)


def round_coord(x):
    return floor_coord(x + 0.5)


def bare(name):
    """The lower-case name after the last slash or backslash."""
    cut = max(name.rfind("/"), name.rfind("\\"))
    return name[cut + 1:].lower()


def bare_without_gif(name):
    n = bare(name)
    i = n.find(".gif")
    return n if i < 0 else n[:i]


def bare_without_ext(name):
    n = bare(name)
    i = n.find(".")
    return n if i < 0 else n[:i]


def gif_rule(name):
    """A name sent without extension (its own lower-case bare name) gets ".gif"."""
    if name and name == bare_without_ext(name):
        return name + ".gif"
    return name


def head_number(name):
    """The integer after "head" in the bare name without extension; -1 when there is none."""
    rest = bare_without_ext(name)
    if not rest.startswith("head") or len(rest) <= 4:
        return -1
    rest = rest[4:]
    digits = rest[1:] if rest[0] in "+-" else rest
    if not digits or not all("0" <= c <= "9" for c in digits) or len(digits) > 9:
        return -1
    return int(rest)


# ---------------------------------------------------------------------------- player stream

CARRY_SPRITES = [261, 267, 265, 263, 239, 65, 66, 321, 347, 348, -1]
PLAYER_TEXTS = {0: NICK_MAX, 10: TEXT_MAX, 12: NICK_MAX, 20: TEXT_MAX, 21: TEXT_MAX, 34: TEXT_MAX, 35: TEXT_MAX}
PLAYER_BYTES = {1, 4, 5, 6, 7, 18, 22, 26, 32, 33, 50, 51}
PLAYER_INT3 = {3, 24, 27, 28, 29, 31}


def player_sword(power, image):
    e = clamp(power + 30, 10, 50)
    if image == "sword3.gif":
        v = 3
    elif image == "sword2.gif":
        v = 2
    elif image == "sword1.gif":
        v = 1
    else:
        v = 0 if e == 30 else e
    if image == "sword4.gif":
        v = 4
    out = b(v)
    if v >= 10:
        out += text(bare_without_gif(image))
    return out


def player_shield(power, image):
    s = clamp(power + 10, 10, 13)
    if s == 10:
        s = 0
    if image:
        s = {"shield3.gif": 3, "shield2.gif": 2, "shield1.gif": 1}.get(image, s)
    out = b(s)
    if s >= 10:
        out += text(bare_without_gif(image))
    return out


def head_bytes(image):
    """None: no head image at all (the byte of 0); an empty name is sent as a name of length 0."""
    if image is None:
        return b(0)
    n = head_number(image)
    if 0 <= n <= 99:
        return b(n)
    name = bytes(c for c in latin(bare_without_gif(image)) if c >= 32)[:100]
    return bytes([len(name) + 132]) + name


def carry_value(sprite):
    if sprite not in CARRY_SPRITES or sprite < 0:
        return None
    return {65: 0, 66: 200, 239: 201}.get(sprite, sprite - 260)


def encode_player_value(pid, v):
    if pid in PLAYER_TEXTS:
        return text(v, PLAYER_TEXTS[pid])
    if pid in PLAYER_BYTES:
        return b(v)
    if pid == 2:
        return b(floor_coord(v * 2))
    if pid in (15, 16):
        return b(round_coord(clamp(v * 2, -1, BYTE_MAX + 1)))
    if pid in PLAYER_INT3:
        return int3(v)
    if pid == 8:
        return player_sword(v["power"], v["image"])
    if pid == 9:
        return player_shield(v["power"], v["image"])
    if pid == 11:
        return head_bytes(v)
    if pid == 13:
        return b"".join(b(c) for c in v)
    if pid in (14, 25):
        return int2(v)
    if pid == 17:
        return bytes([(v["dir"] + 4 * v["code"] + 32) % 256])
    if pid == 19:
        value = carry_value(v)
        return bytes([31]) if value is None else b(value)
    if pid == 23:
        if v is None:
            return b(0)
        return b"!" + bytes([(c & 63) + 32 for c in v])
    if pid == 30:
        v = int(v) & 0xFFFFFFFF
        return bytes([(v >> 28) + 32, ((v >> 21) & 127) + 32, ((v >> 14) & 127) + 32,
                      ((v >> 7) & 127) + 32, (v & 127) + 32])
    if pid == 36:
        rating = clamp(v[0], 0, 4095)
        dev = clamp(v[1], 0, 511)
        return bytes([rating // 32 + 32, (rating % 32) * 4 + dev // 128 + 32, dev % 128 + 32])
    raise ValueError("player id %d has no coding" % pid)


def player_value_length(pid, data):
    """Bytes of the value of pid at the start of data; None when too few or no coding."""
    if not data:
        return None
    first = data[0]
    if pid in PLAYER_TEXTS:
        n = 1 + max(0, first - 32)
    elif pid in PLAYER_BYTES or pid in (2, 15, 16, 17, 19):
        n = 1
    elif pid in PLAYER_INT3 or pid == 36:
        n = 3
    elif pid in (8, 9):
        if first < 42:
            n = 1
        elif len(data) < 2:
            return None
        else:
            n = 2 + max(0, data[1] - 32)
    elif pid == 11:
        n = 1 + (first - 132 if first > 131 else 0)
    elif pid in (13, 30):
        n = 5
    elif pid in (14, 25):
        n = 2
    elif pid == 23:
        n = 5 if first >= 33 else 1
    else:
        return None
    return n if n <= len(data) else None


def decode_player_value(pid, d):
    if pid in PLAYER_TEXTS:
        return unlatin(d[1:])
    if pid in PLAYER_BYTES:
        return d[0] - 32
    if pid == 2:
        return (d[0] - 32) / 2
    if pid in (15, 16):
        return (d[0] - 32) / 2
    if pid in PLAYER_INT3:
        return (d[0] - 32) * 16384 + (d[1] - 32) * 128 + (d[2] - 32)
    if pid == 8:
        v = d[0] - 32
        if v < 10:
            return {"power": v, "image": "sword%d.gif" % v if 1 <= v <= 4 else ""}
        return {"power": v - 30, "image": gif_rule(unlatin(d[2:]))}
    if pid == 9:
        v = d[0] - 32
        if v < 10:
            return {"power": v, "image": "shield%d.gif" % v if 1 <= v <= 3 else ""}
        return {"power": v - 10, "image": gif_rule(unlatin(d[2:]))}
    if pid == 11:
        if d[0] < 32:
            return None  # the first head of the receiver's own list
        if d[0] <= 131:
            return "head%d.gif" % (d[0] - 32)
        return gif_rule(unlatin(d[1:]))
    if pid == 13:
        return [c - 32 for c in d]
    if pid in (14, 25):
        return (d[0] - 32) * 128 + (d[1] - 32)
    if pid == 17:
        v = d[0] - 32
        return {"dir": max(0, v % 4), "code": v // 4}
    if pid == 19:
        v = d[0] - 32
        if v < 0:
            return -1
        sprite = {0: 65, 200: 66, 201: 239}.get(v, v + 260)
        return sprite if sprite in CARRY_SPRITES else 261
    if pid == 23:
        if d[0] < 33:
            return None
        return [(c - 32) & 63 for c in d[1:5]]
    if pid == 30:
        v = (d[0] - 32) & 15
        for c in d[1:5]:
            v = (v << 7) | ((c - 32) & 127)
        return v
    if pid == 36:
        r1, r2, r3 = d[0] - 32, d[1] - 32, d[2] - 32
        return [r1 * 32 + r2 // 4, (r2 % 4) * 128 + r3]
    raise ValueError("player id %d has no coding" % pid)


# ---------------------------------------------------------------------------- NPC stream

NPC_TEXTS = {0, 12, 15, 20, 21, 35}
NPC_IMAGE_TEXTS = {0, 21, 35}
NPC_BYTES = {6, 7, 8, 9, 13, 14} | set(range(23, 34))


def pair(v):
    v = clamp(int(v), 0, 16000)
    return bytes([((v >> 7) & 127) + 32, (v & 127) + 32])


def npc_image_text(name):
    if name == "#c#":
        return text(name)
    return text(bare_without_gif(name))


def encode_npc_value(pid, v):
    if pid in NPC_IMAGE_TEXTS:
        return npc_image_text(v)
    if pid in (12, 20):
        return text(v)
    if pid == 15:
        return text(v, NICK_MAX)
    if pid == 1:
        return b"  "
    if pid in (2, 3):
        x = v if isinstance(v, (int, float)) and not math.isnan(v) else 0
        return b(round_coord(clamp(x, 0, 63) * 2))
    if pid == 4:
        return b(floor_coord(v * 2))
    if pid == 5:
        return int3(v)
    if 23 <= pid <= 32:
        return b(clamp(floor_coord(v), 0, 220))
    if pid in NPC_BYTES:
        return b(v)
    if pid == 10:
        s = clamp(v["power"] + 30, 10, 50)
        if s == 30:
            s = 0
        out = b(s)
        if s >= 10:
            out += text(bare_without_gif(v["image"]))
        return out
    if pid == 11:
        s = clamp(v["power"] + 10, 10, 13)
        if s == 10:
            s = 0
        out = b(s)
        if s >= 10:
            out += text(bare_without_gif(v["image"]))
        return out
    if pid == 16:
        return bytes([floor_coord(clamp(c, -1, 1) * 32 + 64) for c in v])
    if pid == 17:
        return int3(v)
    if pid == 18:
        return b(v["dir"] + 4 * v["frame"])
    if pid == 19:
        return b"".join(b(c) for c in v)
    if pid == 22:
        return head_bytes(v)
    if pid == 34:
        return pair(v[0]) + pair(v[1]) + b(clamp(v[2], 0, 220)) + b(clamp(v[3], 0, 220))
    raise ValueError("NPC id %d has no coding" % pid)


def npc_value_length(pid, data):
    if not data:
        return None
    first = data[0]
    if pid in NPC_TEXTS:
        n = 1 + max(0, first - 32)
    elif pid == 1:
        if len(data) < 2:
            return None
        n = 2 + max(0, (first - 32) * 128 + (data[1] - 32))
    elif pid in (10, 11):
        if first < 42:
            n = 1
        elif len(data) < 2:
            return None
        else:
            n = 2 + max(0, data[1] - 32)
    elif pid == 16:
        n = 2
    elif pid in (5, 17):
        n = 3
    elif pid == 19:
        n = 5
    elif pid == 22:
        n = 1 + (first - 132 if first > 131 else 0)
    elif pid == 34:
        n = 6
    elif 0 <= pid <= 35:
        n = 1
    else:
        return None
    return n if n <= len(data) else None


def decode_npc_value(pid, d):
    if pid in NPC_IMAGE_TEXTS:
        name = unlatin(d[1:])
        return name if name == "#c#" else gif_rule(name)
    if pid in (12, 15, 20):
        return unlatin(d[1:])
    if pid == 1:
        return unlatin(d[2:])
    if pid in (2, 3):
        return clamp((d[0] - 32) / 2, 0, 63)
    if pid == 4:
        return (d[0] - 32) / 2
    if pid in (5, 17):
        return (d[0] - 32) * 16384 + (d[1] - 32) * 128 + (d[2] - 32)
    if pid == 33:
        return 100 if d[0] >= 133 else max(0, d[0] - 32)
    if pid in NPC_BYTES:
        return d[0] - 32
    if pid == 10:
        v = d[0] - 32
        if v < 10:
            return {"power": v, "image": "sword%d.gif" % v if 1 <= v <= 4 else ""}
        return {"power": v - 30, "image": gif_rule(unlatin(d[2:]))}
    if pid == 11:
        v = d[0] - 32
        if v < 10:
            return {"power": v, "image": "shield%d.gif" % v if 1 <= v <= 3 else ""}
        return {"power": v - 10, "image": gif_rule(unlatin(d[2:]))}
    if pid == 16:
        return [clamp((c - 64) / 32, -1, 1) for c in d]
    if pid == 18:
        v = d[0] - 32
        return {"dir": v % 4, "frame": v // 4}
    if pid == 19:
        return [c - 32 for c in d]
    if pid == 22:
        if d[0] < 32:
            return None
        if d[0] <= 131:
            return "head%d.gif" % (d[0] - 32)
        return gif_rule(unlatin(d[1:]))
    if pid == 34:
        x = clamp((d[0] - 32) * 128 + (d[1] - 32), 0, 16000)
        y = clamp((d[2] - 32) * 128 + (d[3] - 32), 0, 16000)
        return [x, y, clamp(d[4] - 32, 0, 220), clamp(d[5] - 32, 0, 220)]
    raise ValueError("NPC id %d has no coding" % pid)


# ---------------------------------------------------------------------------- streams

def encode_stream(kind, entries):
    enc = encode_player_value if kind == "player" else encode_npc_value
    return b"".join(bytes([pid + 32]) + enc(pid, v) for pid, v in entries)


def decode_stream(kind, data):
    """The entries up to the first id without a coding or an entry cut short."""
    length = player_value_length if kind == "player" else npc_value_length
    dec = decode_player_value if kind == "player" else decode_npc_value
    limit = 36 if kind == "player" else 35
    out = []
    pos = 0
    while pos < len(data):
        pid = data[pos] - 32
        if pid < 0 or (pid > limit and not (kind == "player" and pid in (50, 51))):
            break
        n = length(pid, data[pos + 1:])
        if n is None:
            break
        out.append([pid, dec(pid, data[pos + 1:pos + 1 + n])])
        pos += 1 + n
    return out


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        try:
            cmd = json.loads(line)
            kind = cmd["stream"]
            if cmd["cmd"] == "encode":
                out = {"ok": True, "hex": [encode_stream(kind, s).hex() for s in cmd["sets"]]}
            elif cmd["cmd"] == "decode":
                out = {"ok": True, "sets": [decode_stream(kind, bytes.fromhex(h)) for h in cmd["hex"]]}
            else:
                out = {"ok": False, "error": "unknown command"}
        except Exception as exc:
            out = {"ok": False, "error": repr(exc)}
        sys.stdout.write(json.dumps(out) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
