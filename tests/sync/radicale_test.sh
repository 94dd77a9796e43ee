# Runs sync_radicale_test (the CardDAV client, and the sync over it)
# against a real radicale (radicale.sh): every case over HTTP, then the
# DavTls cases over HTTPS with a test CA; beside it, http_test_server.py
# for the HTTP client's redirects and connections.
#   radicale_test.sh SYNC_RADICALE_TEST
set -eu
program="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=radicale.sh
. "$here/radicale.sh"
radicale_skip_if_missing

tmp="$(mktemp -d)"
http_pid=""
trap '[ -z "$http_pid" ] || kill "$http_pid"; rm -rf "$tmp"' EXIT
http_port="$(_radicale_free_port)"
python3 "$here/http_test_server.py" "$http_port" >"$tmp/http-server.log" 2>&1 &
http_pid=$!
export TORB_TEST_HTTP_URL="http://127.0.0.1:$http_port"
for i in $(seq 100); do
  grep -q ready "$tmp/http-server.log" && break
  sleep 0.1
done

TORB_TEST_CLOSED_PORT="$(_radicale_free_port)"
export TORB_TEST_CLOSED_PORT
radicale_start
radicale_user alice secret
TORB_TEST_DAV_URL="$RADICALE_URL" "$program" --gtest_filter='-DavTls.*'
radicale_stop

(
  radicale_start --tls
  radicale_user alice secret
  TORB_TEST_DAV_URL="$RADICALE_URL" TORB_TEST_DAV_CA="$RADICALE_CA" "$program" --gtest_filter='DavTls.*'
)
