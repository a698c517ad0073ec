#!/usr/bin/env python3
"""The scripted game server of the social demonstration (scripts/check-social.sh).

It plays one session against a client that logs in: a level, five other players (a staff member, a
buddy, a guild member, a normal player and an ignored one), three private messages (a plain one, one
with bold text, a link, a script tag and an image on a port this scene watches, and a mass message), a
message from the ignored player (which the client must answer with its auto-reply), another player's
profile and the player's own profile.

Usage: social_scene.py STATE_FOLDER
It writes STATE_FOLDER/port (the game server) and STATE_FOLDER/watch-port (a port nobody should
connect to), and after each stage STATE_FOLDER/stage-N; it waits for STATE_FOLDER/shot-N before it goes
on. At the end it prints whether anyone connected to the watched port and what the client sent.
"""
import os
import select
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
from online_scene import compose_board, serve_one_client, stage  # noqa: E402

AUTO_REPLY = '"Your messages are ignored."'


def int2(v):
    return bytes([(v >> 7) + 32, (v & 127) + 32])


def line(msg_id, payload):
    return {"msg": "line", "hex": (bytes([msg_id + 32]) + payload).hex()}


def private_message(sender, text):
    return line(37, int2(sender) + text.encode("latin-1"))


def profile(fields):
    out = b""
    for f in fields:
        data = f.encode("latin-1")
        out += bytes([len(data) + 32]) + data
    return line(75, out)


def main():
    folder = sys.argv[1]
    watch = socket.socket()
    watch.bind(("127.0.0.1", 0))
    watch.listen(4)
    watch.setblocking(False)
    watch_port = watch.getsockname()[1]
    with open(os.path.join(folder, "watch-port"), "w") as f:
        f.write(str(watch_port))
    server, _ = serve_one_client(folder)
    if server is None:
        return 1
    server.send({"msg": "player_props", "props": [[0, "Visitor (Elves)"], [1, 3], [2, 3.0], [3, 120], [14, 2],
                                                  [32, 50]]},
                {"msg": "warp", "x": 30, "y": 30, "level": "square.orlum"}, compose_board())
    people = [(20, "Oscar (OP)", "oscar"), (21, "Bella", "bella"), (22, "Gwen (Elves)", "gwen"),
              (23, "Nils", "nils"), (24, "Ivan", "ivan"), (25, "Tove", "tove")]
    others = []
    for i, (pid, nick, account) in enumerate(people):
        others.append({"msg": "other_player", "id": pid,
                       "props": [[0, nick], [34, account], [11, "head%d.gif" % (i % 5)],
                                 [20, "square.orlum"], [15, 18 + 5 * i], [16, 36], [17, {"dir": 2, "code": 0}],
                                 [10, "idle"], [50, 1]]})
    server.send(*others)
    server.send(private_message(23, '"Hello there, how are you?"'),
                private_message(22, '"<b>Bold news</b> see www.example.org, then <script>alert(1)</script> hidden",'
                                    '"<img src=""http://127.0.0.1:%d/pic.png"" alt=""a picture"">"' % watch_port),
                private_message(20, '"Mass message:","The server restarts at noon."'),
                private_message(24, '"Are you there?"'))
    stage(folder, 1, 60)  # the player list
    stage(folder, 2, 60)  # the read window
    stage(folder, 3, 60)  # the link's confirmation
    stage(folder, 4, 60)  # the history
    stats = ["2h 10m", "14", "3", "5", "1612/74", "62", "340", "3", "true"]
    server.send(profile(["gwen", "Gwen Ash", "27", "female", "Vale", "", "gwen@example.org", "http://example.org/",
                         "the square", "Slow and steady."] + stats))
    stage(folder, 5, 60)  # another player's profile
    server.send(profile(["visitor", "Vic Tor", "30", "male", "Coast", "", "", "http://", "the docks",
                         "Hello world."]))
    stage(folder, 6, 60)  # the own profile
    sent = server.command({"cmd": "drain", "timeout": 2})
    connected = False
    end = time.monotonic() + 0.5
    while time.monotonic() < end:
        ready, _, _ = select.select([watch], [], [], 0.1)
        if ready:
            connected = True
            break
    print("watched port %d: %s" % (watch_port, "SOMEBODY CONNECTED" if connected else "nobody connected"), flush=True)
    for h in sent.get("lines", []):
        data = bytes.fromhex(h)
        names = {28: "private message", 80: "wants profile", 81: "profile"}
        if data and data[0] - 32 in names:
            print("client %s:" % names[data[0] - 32], data[1:], flush=True)
    server.command({"cmd": "close"})
    server.command({"cmd": "quit"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
