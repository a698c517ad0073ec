# Sourced by the online demonstrations: starts a test game server scene and a list server whose one
# entry points at it, both on 127.0.0.1, and writes the player's settings so that the game finds that
# list. Needs $work (with state/ and config/Orlum/ made), $out and the pids array of the caller, whose
# clean-up stops what is started here.
#
#   start_online_servers SCENE.py "Server name" "Description"   (sets game_port and list_port)
start_online_servers() {
  python3 "$1" "$work/state" > "$out/scene.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/state/port" ] && break; sleep 0.1; done
  game_port=$(cat "$work/state/port")
  # The list server serves until its input closes: the caller's descriptor 7 holds it open.
  local entries="[[\"$2\",\"English\",\"$3\",\"\",\"1.0\",\"6\",\"127.0.0.1\",\"$game_port\"]]"
  mkfifo "$work/list-in"
  python3 tests/net/list_server.py --mode whole --forever --entries "$entries" < "$work/list-in" > "$work/list-out" 2>&1 &
  pids+=($!)
  exec 7> "$work/list-in"
  for _ in $(seq 100); do [ -s "$work/list-out" ] && break; sleep 0.1; done
  list_port=$(head -1 "$work/list-out" | python3 -c 'import json,sys; print(json.load(sys.stdin)["port"])')
  printf '[Service]\nlistserverhost=127.0.0.1\nlistserverport=%s\n' "$list_port" > "$work/config/Orlum/Orlum.ini"
}
