#!/usr/bin/env bash
# The update flow on the virtual mouse: a loopback server offers program 1.0.1 and firmware 103
# (the virtual V1 runs 102), and the program runs against it from a copied installation folder.
# Usage: scripts/demo-update.sh BUILD_FOLDER [extra corvatt arguments]
set -euo pipefail

build=${1:-build}
shift || true
here=$(cd "$(dirname "$0")/.." && pwd)
demo=$(mktemp -d /tmp/corvatt-demo-update.XXXXXX)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$demo"
}
trap cleanup EXIT

mkdir -p "$demo/site/www/firmware/corvatt_v1/mouse"
www="$demo/site/www"
python3 - "$www" <<'PY'
import sys, zipfile
www = sys.argv[1]
open(www + "/version", "w").write("1.0.1")
installer = "#!/bin/sh\necho 'Corvatt demo installer: version 1.0.1 would be installed now.'\n"
with zipfile.ZipFile(www + "/Mouse-Setup-1.0.1.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Mouse-Setup-1.0.1.exe", installer)
open(www + "/firmware/corvatt_v1/mouse/version", "w").write("103")
# A virtual firmware image: "CVFW", the new release number, then filler.
image = b"CVFW" + bytes([0x03, 0x01]) + bytes((i * 7 + 3) & 0xFF for i in range(4090))
with zipfile.ZipFile(www + "/firmware/corvatt_v1/mouse/firmware-103.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("firmware     -103.bin", image)
PY

python3 "$here/tests/update/update_server.py" "$www" "$demo/ports" &
server_pid=$!
for _ in $(seq 200); do [ -s "$demo/ports" ] && break; sleep 0.05; done
read -r http_port https_port < "$demo/ports"
url="https://127.0.0.1:$https_port/"

cp -r "$here/data" "$demo/install"
sed -i "s|<upgrade url=\"[^\"]*\"/>|<upgrade url=\"$url\"/>|" "$demo/install/config.xml"
echo "demo-update: update server $url (plain HTTP on port $http_port), installation $demo/install"

args=(--simulate --install-dir "$demo/install" --data-dir "$demo/data" --ca-file "$demo/site/ca.pem" -vv "$@")
status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$build/bin/corvatt" "${args[@]}" || status=$?
else
  # No display: under Xvfb, with Return pressed every two seconds to confirm each question.
  echo "demo-update: no display; running under Xvfb, confirming every question"
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$0" "$@" --exit-after 30000 & program=$!
    for _ in $(seq 14); do sleep 2; kill -0 $program 2>/dev/null || break; xdotool key Return 2>/dev/null || true; done
    wait $program' "$build/bin/corvatt" "${args[@]}" || status=$?
fi
# 0: the installer was started; 1: a normal end.
[ "$status" -le 1 ]
