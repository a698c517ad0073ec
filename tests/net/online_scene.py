#!/usr/bin/env python3
"""The scripted game server of the online demonstration (scripts/check-online.sh).

It runs game_server.py and plays one short session against a client that logs in: the player's own
properties, flags, a level composed from a few tiles (a warp, the raw board, links, a sign, a chest and
its time stamp), six other players (one of them "Walker", who walks three steps with a chat text), a
to-all text, a board change, a picture sent under the name of the game's own tileset "pics1.png" (which
the client must not use), three NPCs made from their properties (the server then hides one through its
visibility), a rider, a player carrying an NPC and two players showing pictures beside themselves, a
rider who gets her horse while far away and then rides onto the square (stages 20 to 24), the client's two sword swings in a row
(the transcript in the log tells what animations the server received) and a warp to a second square
where one of the NPCs follows and runs the new script the server gave it (stages 12 to 14), and at last
the text "bye" before the server closes the connection; after the player's "&Reconnect" it takes the
new login and sends the square again, puts a notice the player may carry in front of it, and drops the
connection while the player carries it (stages 25 and 26).

Usage: online_scene.py STATE_FOLDER
It writes STATE_FOLDER/port (the game server's port) and, after each stage, STATE_FOLDER/stage-N; it
waits for STATE_FOLDER/shot-N (the screenshot was taken) before it goes on. Every wait has a
time-out, so a stuck client ends the scene instead of hanging it.
"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import prop_codec  # noqa: E402
SEED, MULTIPLIER = "0x2F6B9D13", "0x41C64E6D"

# Tiles of the content's tile table: grass, flowers, a path, water and a wall.
GRASS, FLOWERS, PATH, WATER, STONE = 632, 1, 1089, 16, 33


def compose_board():
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            t = FLOWERS if (x * 7 + y * 3) % 23 == 0 else GRASS
            if 28 <= y <= 31:
                t = PATH
            if 40 <= x <= 47 and 8 <= y <= 15:
                t = WATER
            if y == 20 and 10 <= x <= 50:
                t = STONE
            row.append(t)
        rows.append([y, row])
    return {"msg": "board", "fill": GRASS, "rows": rows}


class Server:
    def __init__(self):
        self.proc = subprocess.Popen([sys.executable, os.path.join(HERE, "game_server.py"), "--seed", SEED,
                                      "--multiplier", MULTIPLIER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)
        self.info = json.loads(self.proc.stdout.readline())

    def command(self, cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def send(self, *messages):
        return self.command({"cmd": "send", "messages": list(messages)})


def stage(folder, n, wait=30.0):
    open(os.path.join(folder, "stage-%d" % n), "w").close()
    print("stage", n, flush=True)
    end = time.monotonic() + wait
    while time.monotonic() < end and not os.path.exists(os.path.join(folder, "shot-%d" % n)):
        time.sleep(0.1)


def foreign_tileset():
    """A palette picture of 64 x 64 magenta pixels, sent under the name of the game's own tileset: were it
    used, the level would turn magenta and lose its tiles."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + b"\x00" * 64 for _ in range(64))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", bytes([255, 0, 255])) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def walker(x, y, chat=None, dir_=3):
    props = [[15, x], [16, y], [17, {"dir": dir_, "code": 0}]]
    if chat is not None:
        props.append([12, chat])
    return {"msg": "other_player", "id": 20, "props": props}


def received_animations(server, timeout):
    """The animation names of the client's property lines (ClPlayerProps) that arrive within the time,
    in order, after those already waiting."""
    names = []
    for line in server.command({"cmd": "drain", "timeout": timeout})["lines"]:
        raw = bytes.fromhex(line)
        if raw and raw[0] - 32 == 2:
            names += [value for pid, value in prop_codec.decode_stream("player", raw[1:]) if pid == 10]
    return names


def sword_twice_and_npc_moving(server, folder):
    """The client swings its sword twice in a row (the check script presses the key): the transcript
    shows the animation "sword" arriving once per swing, although its name did not change between
    them. Then the player is warped to a second square, and Hedda (NPC 1001), left behind on the first,
    gets a new script and is moved to the second square, where that script runs."""
    received_animations(server, 0.5)  # what came before the swings
    stage(folder, 12)
    names = received_animations(server, 2.0)
    print("transcript: animations received during the swings:", ", ".join(names) or "none", flush=True)
    print("transcript: sword swings seen by the server:", names.count("sword"), flush=True)
    board = compose_board()
    for y, row in board["rows"]:
        for x in range(64):
            if 20 <= x <= 43 and 10 <= y <= 18:
                row[x] = WATER
    server.send({"msg": "warp", "x": 30, "y": 30, "level": "square2.orlum"}, board)
    stage(folder, 13)  # the second square, Hedda still on the first
    server.send({"msg": "npc_script", "id": 1001, "script": "if (playerenters) {message I came over too!;}"},
                {"msg": "npc", "id": 1001, "props": [[2, 27], [3, 26]]})
    stage(folder, 14)  # Hedda on the second square, saying what her new script says


def serve_one_client(folder):
    """Starts the game server, tells its port through the folder and waits for a client to log in.
    Returns the server and the login, or None and the failure (printed)."""
    server = Server()
    with open(os.path.join(folder, "port"), "w") as f:
        f.write(str(server.info["port"]))
    got = server.command({"cmd": "accept", "timeout": 120})
    if not got.get("ok"):
        print("no client logged in:", got, flush=True)
        return None, got
    return server, got


# ---- the play field: riders, carried things, shown images, head texts (stages 20 to 22) ----

def shown_images(player_id, groups):
    """The server's line that sets another player's shown images: each group is (index, image name, x, y,
    layer, part), the position in tiles, the part a rectangle (x, y, width, height) of the picture in
    pixels or None for the whole picture."""
    out = bytes([32 + 32, (player_id >> 7) + 32, (player_id & 127) + 32])
    for index, name, x, y, layer, part in groups:
        raw = name.encode("latin-1")
        out += bytes([index + 42, ord(" "), len(raw) + 32]) + raw
        out += bytes([ord("!"), int(x * 2) + 32, ord('"'), int(y * 2) + 32, ord("#"), layer + 32])
        if part is not None:
            px, py, pw, ph = part
            out += b"$!" + bytes([(px >> 7) + 32, (px & 127) + 32, (py >> 7) + 32, (py & 127) + 32,
                                  pw + 32, ph + 32])
    return {"msg": "line", "hex": out.hex()}


def play_field_stages(server, folder):
    # Rowan rides up below the player on a horse, seen from the side; Ilse lifts the notice board NPC over
    # her head.
    server.send({"msg": "other_player", "id": 21, "props": [[15, 25], [16, 36], [17, {"dir": 3, "code": 0}],
                                                                 [21, "ride.gif"], [10, "ridestill"]]},
                {"msg": "other_player", "id": 22, "props": [[15, 35], [16, 42], [24, 1000], [10, "carrystill"]]})
    stage(folder, 20)
    # Two players show pictures beside themselves: Walker (at 36,30) the bow's icon on his left and one
    # campfire of its strip on his right; Bram (at 22,32) the row of bombs of the bomb sheet over his
    # head. Bram also shows the whole bomb sheet first (512 x 192): it is bigger than the 16384 pixels
    # a player may show, so it is left out and the smaller part after it still shows.
    server.send({"msg": "other_player", "id": 23, "props": [[15, 22], [16, 32], [12, "Look at mine"]]},
                shown_images(20, [(1, "wbowi1.gif", 34, 30, 1, None),
                                  (2, "campfire.png", 38, 30, 1, (0, 0, 32, 32))]),
                shown_images(23, [(1, "bomb1.png", 16, 26, 1, None),
                                  (2, "bomb1.png", 21.5, 30.5, 1, (0, 64, 80, 16))]))
    stage(folder, 21)
    # The client holds R: every player's rating and deviation over its head (the client's step).
    stage(folder, 22)
    # Farrah gets her horse while she is on a level far from the player's, then rides onto the square:
    # she arrives on it.
    server.send({"msg": "other_player", "id": 26, "props": [[0, "Farrah"], [11, "head3.gif"],
                                                             [20, "faraway.orlum"], [15, 12], [16, 24],
                                                             [17, {"dir": 3, "code": 0}], [21, "ride.gif"],
                                                             [10, "ridestill"]]})
    stage(folder, 23)
    server.send({"msg": "other_player", "id": 26, "props": [[20, "square.orlum"], [15, 12], [16, 24], [50, 1]]})
    stage(folder, 24)


def carried_when_dropped(server, folder):
    """A notice the player may carry lies in front of the player (facing down at 30, 30); the client lifts
    it (the check script presses the action key), then the server drops the connection while it is
    carried. The client plays offline after that, and nothing of this game goes with it."""
    server.send({"msg": "player_props", "props": [[17, {"dir": 2, "code": 0}]]},
                {"msg": "npc", "id": 1003, "props": [[0, "noticeboard.png"], [2, 30.5], [3, 33], [14, 2],
                                                     [15, "Carry me"]]})
    stage(folder, 25)  # the player carries the notice
    server.command({"cmd": "close"})
    stage(folder, 26)  # the reconnect window over the dropped game


def main():
    folder = sys.argv[1]
    server, got = serve_one_client(folder)
    if server is None:
        return 1
    print("login", got.get("login"), flush=True)

    # The player's own properties and flags, then a warp to the level and the level itself.
    server.send({"msg": "player_props", "props": [[0, "Visitor"], [1, 3], [2, 3.0], [3, 120], [14, 2],
                                                  [32, 50]]},
                {"msg": "flag_set", "flag": "visited"})
    stage(folder, 1, 8)  # loading picture
    server.send({"msg": "warp", "x": 30, "y": 30, "level": "square.orlum"},
                compose_board(),
                {"msg": "link", "text": "square2.orlum 0 0 1 64 62 playery"},
                {"msg": "sign", "x": 33, "y": 26, "text": "Welcome to the square"},
                {"msg": "chest", "x": 20, "y": 24, "opened": False, "item": 5, "sign": 0},
                {"msg": "mod_time", "time": 1700000000})
    others = []
    names = ["Walker", "Rowan", "Ilse", "Bram", "Tove", "Odo"]
    heads = ["head1.gif", "head2.gif", "head3.gif", "head4.gif", "head19.gif", "head0.gif"]  # of the game
    for i, name in enumerate(names):
        pid = 20 + i
        x, y = 18 + 7 * i, 34 + (i % 2) * 3
        others.append({"msg": "other_player", "id": pid,
                       "props": [[0, name], [11, heads[i]], [13, [i, 2, 10 + i, 4, 18]],
                                 [20, "square.orlum"], [15, x], [16, y], [17, {"dir": 2, "code": 0}],
                                 [10, "idle"], [50, 1]]})
    server.send(*others)
    server.send({"msg": "to_all", "id": 21, "text": "Hello, everyone!"})
    stage(folder, 2)  # the received level with its players
    server.send(walker(24, 30, "Nice day for a walk"))
    stage(folder, 3)
    server.send(walker(30, 30))
    stage(folder, 4)
    server.send(walker(36, 30, "See you at the water"))
    stage(folder, 5)
    # A board change: a 3 x 2 block of stones beside the path.
    server.send({"msg": "board_modify", "x": 30, "y": 24, "w": 3, "h": 2, "tiles": [STONE] * 6})
    stage(folder, 6)
    # A file under the name of the game's own tileset: the client answers it and keeps its own pictures.
    server.send({"msg": "file", "name": "pics1.png", "time": 1700000000, "hex": foreign_tileset().hex()})
    stage(folder, 30)
    # NPCs shown from their properties alone: a notice board with a chat text, and a character with
    # its name, head, colours and direction, whose script the server sends after it.
    server.send({"msg": "npc", "id": 1000, "props": [[0, "noticeboard.png"], [2, 26], [3, 24],
                                                     [15, "Market on the square today"]]},
                {"msg": "npc", "id": 1001, "props": [[0, "#c#"], [2, 22], [3, 25], [20, "Hedda"],
                                                     [22, "head4.gif"], [19, [3, 5, 12, 4, 18]],
                                                     [18, {"dir": 2, "frame": 0}]]},
                {"msg": "npc_script", "id": 1001, "script": "if (playerenters) {message Fresh bread!;}"},
                {"msg": "npc", "id": 1002, "props": [[0, "#c#"], [2, 37], [3, 22], [20, "Pedlar"],
                                                     [22, "head2.gif"], [19, [1, 8, 6, 2, 18]],
                                                     [18, {"dir": 2, "frame": 0}], [15, "Pots for sale!"]]})
    stage(folder, 8)
    # The server hides the pedlar through its visibility: neither he nor his words stay on the square.
    server.send({"msg": "npc", "id": 1002, "props": [[13, 0]]})
    stage(folder, 15)
    play_field_stages(server, folder)
    sword_twice_and_npc_moving(server, folder)
    server.send({"msg": "disconnect_message", "text": "bye"})
    time.sleep(0.5)
    server.command({"cmd": "close"})
    stage(folder, 7)
    # "&Reconnect": the same server takes the new connection's login and puts the player back on the
    # square; the closed connection is gone with it.
    got = server.command({"cmd": "accept", "timeout": 60})
    if got.get("ok"):
        print("login again", got.get("login"), flush=True)
        server.send({"msg": "player_props", "props": [[0, "Visitor"], [1, 3], [2, 3.0], [3, 120], [14, 2]]},
                    {"msg": "warp", "x": 30, "y": 30, "level": "square.orlum"},
                    compose_board(),
                    {"msg": "to_all", "id": 21, "text": "Welcome back!"})
        stage(folder, 9)
        carried_when_dropped(server, folder)
    else:
        print("no second login:", got, flush=True)
    server.command({"cmd": "quit"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
