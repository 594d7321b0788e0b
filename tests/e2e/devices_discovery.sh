#!/usr/bin/env bash
# Discovery as another computer on the network meets it, in a network namespace of the scenario's
# own (a veth interface, nothing reaches the machine's network): quorv.exe with sharing on and a
# desktop wallpaper answers a multicast DNS query with its announcement (the SRV port its session
# listener, the A record the interface's address, "fp" 64 hex digits, "wp" its wallpaper endpoint);
# a GET of that endpoint returns the exact head and a PNG fitted into 480 x 270; a device the script
# announces makes quorv.exe ask the script's port for the announced wallpaper, byte for byte.
#   tests/e2e/devices_discovery.sh path/to/quorv.exe
set -u
export WINEDEBUG=-all,warn+seh  # Wine 8 prints OutputDebugString text on this channel
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_private_network "$@"

exe=${1:?usage: devices_discovery.sh path/to/quorv.exe}
peer_tool="python3 $E2E_LIB_DIR/tools/mdns_peer.py"
e2e_setup
e2e_install "$exe"
data=$E2E_DIR/quorv-data
touch "$E2E_DIR/wine.log"

cat >"$data/config.json" <<'JSON'
{
  "general": {"first_run": false},
  "rerevire_dozez": {"enabled": true}
}
JSON

# The desktop wallpaper: a 1600 x 900 picture, set in the prefix for this run only (the other
# scenarios' screenshots show the bare desktop).
convert -size 1600x900 gradient:'rgb(30,90,160)-rgb(220,120,40)' "$E2E_DIR/wall.png" ||
  e2e_fail "cannot make the wallpaper picture"
desktop_key='HKCU\Control Panel\Desktop'
"$WINE" reg add "$desktop_key" /v Wallpaper /d "$(winepath -w "$E2E_DIR/wall.png")" /f >/dev/null 2>&1 ||
  e2e_fail "cannot set the wallpaper"
discovery_cleanup() {
  "$WINE" reg delete "$desktop_key" /v Wallpaper /f >/dev/null 2>&1
  e2e_cleanup
}
trap discovery_cleanup EXIT

e2e_start_quorv
e2e_wait_for 30 e2e_log_has_since "$E2E_QUORV_FROM" "[Devices] network started" ||
  e2e_fail "device sharing did not start its network: $(grep -F "[Devices]" "$E2E_DIR/wine.log" | tail -3)"
read -r session_port http_port < <(grep -F "[Devices] network started" "$E2E_DIR/wine.log" | tail -1 |
  sed -E 's/.*sessions on port ([0-9]+), wallpaper on port ([0-9]+).*/\1 \2/')
[[ -n $session_port && -n $http_port ]] || e2e_fail "no listener ports in the log"
identity_id=$(sed -nE 's/.*"device_id": *"([^"]*)".*/\1/p' "$data/rerevire_dozez.json" | head -1)

# The script's query is answered with the announcement.
query_is_answered_with_the_announcement() {
  announcement=$($peer_tool query "$E2E_NET_ADDRESS" 20) || e2e_fail "no announcement answered the query"
  e2e_log "announcement: $announcement"
  field() { python3 -c 'import json,sys; v=json.loads(sys.argv[1]); print(eval(sys.argv[2]))' "$announcement" "$1"; }
  txt() { field "[s.split('=',1)[1] for s in v['txt'] if s.startswith('$1=')][0]"; }
  [[ $(field 'hex(v["flags"])') == 0x8400 && $(field 'v["answers"]') == 5 ]] ||
    e2e_fail "not an answer with five records: flags $(field 'hex(v["flags"])'), $(field 'v["answers"]') answers"
  [[ $(field 'v["srv_port"]') == "$session_port" ]] ||
    e2e_fail "the SRV port $(field 'v["srv_port"]') is not the session listener $session_port"
  [[ $(field 'v["a"]') == "$E2E_NET_ADDRESS" ]] || e2e_fail "the A record $(field 'v["a"]') is not $E2E_NET_ADDRESS"
  [[ $(field '" ".join(s.split("=")[0] for s in v["txt"][:7])') == "id name fp v sw sh wp" ]] ||
    e2e_fail "unexpected TXT order: $(field 'v["txt"]')"
  [[ $(txt id) == "$identity_id" ]] || e2e_fail "the announced id $(txt id) is not the identity's $identity_id"
  [[ $(txt fp) =~ ^[0-9a-f]{64}$ ]] || e2e_fail "the fingerprint $(txt fp) is not 64 hex digits"
  [[ $(txt v) == 1 ]] || e2e_fail "version $(txt v)"
  wallpaper_url=$(txt wp)
  [[ $wallpaper_url =~ ^http://$identity_id\.local:$http_port(/wallpaper\.png.*)$ ]] ||
    e2e_fail "the wallpaper URL $wallpaper_url is not the endpoint on port $http_port"
  wallpaper_path=${BASH_REMATCH[1]}
}
query_is_answered_with_the_announcement

# A GET of the announced endpoint (at the announced address) returns the thumbnail.
announced_endpoint_returns_the_thumbnail() {
  $peer_tool fetch "$E2E_NET_ADDRESS" "$http_port" "$wallpaper_path" "$E2E_DIR/thumb.png" ||
    e2e_fail "the wallpaper endpoint did not answer"
  length=$(stat -c %s "$E2E_DIR/thumb.png")
  printf 'HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: %s\r\nCache-Control: public, max-age=3600\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n' \
    "$length" >"$E2E_DIR/expected.head"
  cmp -s "$E2E_DIR/thumb.png.head" "$E2E_DIR/expected.head" ||
    e2e_fail "unexpected head: $(od -c "$E2E_DIR/thumb.png.head" | head -5)"
  size=$(identify -format '%m %w %h' "$E2E_DIR/thumb.png" 2>/dev/null)
  read -r format width height <<<"$size"
  [[ $format == PNG && $width -le 480 && $height -le 270 && $width -gt 0 && $height -gt 0 ]] ||
    e2e_fail "the body is not a PNG within 480 x 270: '$size'"
  # The picture is the wallpaper: blue at the top, orange at the bottom.
  near() { # near "r,g,b" R G B: each channel within 24
    local r g b
    IFS=, read -r r g b <<<"$1"
    (((r - $2) ** 2 <= 576 && (g - $3) ** 2 <= 576 && (b - $4) ** 2 <= 576))
  }
  top=$(e2e_pixel "$E2E_DIR/thumb.png" $((width / 2)) 1)
  bottom=$(e2e_pixel "$E2E_DIR/thumb.png" $((width / 2)) $((height - 2)))
  near "$top" 30 90 160 && near "$bottom" 220 120 40 ||
    e2e_fail "the thumbnail is not the wallpaper: top $top, bottom $bottom"
  e2e_log "wallpaper thumbnail: $width x $height, $length bytes"
}
announced_endpoint_returns_the_thumbnail

# A device the script announces: quorv.exe asks its port for the announced wallpaper.
announced_device_is_asked_for_its_wallpaper() {
  $peer_tool peer "$E2E_NET_ADDRESS" 30 "$E2E_DIR/request.txt" >"$E2E_DIR/peer_port.txt" ||
    e2e_fail "quorv.exe did not ask for the announced device's wallpaper"
  printf 'GET /wallpaper.png?v=7 HTTP/1.1\r\nHost: quorv-peer\r\nConnection: close\r\n\r\n' >"$E2E_DIR/expected.request"
  cmp -s "$E2E_DIR/request.txt" "$E2E_DIR/expected.request" ||
    e2e_fail "unexpected request: $(od -c "$E2E_DIR/request.txt" | head -5)"
  e2e_log_has_since "$E2E_QUORV_FROM" "[Devices] found device script peer (00000000000000000000000000000001)" ||
    e2e_fail "the announced device is not in the log"
}
announced_device_is_asked_for_its_wallpaper

e2e_stop_quorv
e2e_log "devices discovery: passed"
