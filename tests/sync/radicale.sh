# A CardDAV server for the tests: radicale on a free loopback port, with
# its own storage, users and (optionally) TLS certificates in a temporary
# folder, stopped when the sourcing shell exits. Source it, then:
#
#   radicale_skip_if_missing  exits 77 (skipped) when radicale is not installed
#   radicale_start [--tls]    starts the server; sets
#                               RADICALE_URL   http://127.0.0.1:PORT (https:// with --tls)
#                               RADICALE_PORT  the port
#                               RADICALE_DIR   its folder (config, storage, log)
#                               RADICALE_CA    with --tls, the CA certificate that
#                                              signed the server's (CN and SAN
#                                              127.0.0.1 and localhost)
#                             and stops it on exit (an EXIT trap already set
#                             still runs, after it). One server a shell.
#   radicale_user NAME PASSWORD
#                             adds a user (plain htpasswd; before or after start)
#   radicale_mkbook NAME PASSWORD PATH
#                             makes an address book, e.g. /alice/book/ (extended MKCOL)
#   radicale_put NAME PASSWORD PATH FILE
#                             writes one card (PATH /alice/book/x.vcf) from FILE
#   radicale_put_book NAME PASSWORD PATH FILE
#                             replaces the whole address book PATH with the cards
#                             of FILE (many vCards one after the other), at once:
#                             the quick way to a big book (radicale takes in
#                             some 100 cards a second this way, a few dozen
#                             one PUT at a time)
#   radicale_delete NAME PASSWORD PATH
#                             removes a card
#   radicale_request NAME PASSWORD METHOD PATH [curl arguments...]
#                             any request; prints the status code, the body
#                             goes to $RADICALE_DIR/last-body
#   radicale_stop             stops it now (also done on exit)
#
# Each helper returns non-zero (and says why on stderr) when the server
# does not answer as expected. It is never started on radicale's own port
# 5232, nor as a service: only as a child of the test.

# Sourcing this clears the proxy variables, so that the requests to the
# server on loopback go straight to it.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

# Ends a test as skipped (exit 77) when radicale is not installed.
radicale_skip_if_missing() {
  if ! command -v radicale >/dev/null 2>&1; then
    echo "SKIP: radicale is not installed (scripts/install-deps.sh test)"
    exit 77
  fi
}

radicale_start() {
  local tls=false
  [ "${1-}" = --tls ] && tls=true
  RADICALE_DIR="$(mktemp -d "${TMPDIR:-/tmp}/torb-radicale.XXXXXX")"
  mkdir -p "$RADICALE_DIR/storage"
  : >>"$RADICALE_DIR/users"
  local scheme=http tls_lines=""
  RADICALE_CA=""
  if $tls; then
    _radicale_certificates || return 1
    scheme=https
    tls_lines="ssl = True
certificate = $RADICALE_DIR/server.pem
key = $RADICALE_DIR/server.key"
  fi
  if [ "${_radicale_shell-}" != "$BASHPID" ]; then
    # The first server of this shell. In a subshell of one that started a
    # server, that server and its folder are the parent's, and the trap
    # that bash shows is the parent's, which does not run here.
    local previous=""
    if [ -z "${_radicale_shell-}" ]; then
      previous="$(_radicale_exit_trap)"
    fi
    _radicale_shell=$BASHPID
    _radicale_pid=""
    _radicale_dirs=()
    # shellcheck disable=SC2064
    trap "_radicale_cleanup; $previous" EXIT
  fi
  _radicale_dirs+=("$RADICALE_DIR")
  local attempt
  for attempt in 1 2 3 4 5; do
    RADICALE_PORT="$(_radicale_free_port)" || return 1
    cat >"$RADICALE_DIR/config" <<EOF
[server]
hosts = 127.0.0.1:$RADICALE_PORT
$tls_lines
[auth]
type = htpasswd
htpasswd_filename = $RADICALE_DIR/users
htpasswd_encryption = plain
delay = 0
[storage]
filesystem_folder = $RADICALE_DIR/storage
[rights]
type = owner_only
[logging]
level = warning
[web]
type = none
EOF
    radicale --config "$RADICALE_DIR/config" >"$RADICALE_DIR/log" 2>&1 &
    _radicale_pid=$!
    RADICALE_URL="$scheme://127.0.0.1:$RADICALE_PORT"
    if _radicale_wait; then
      return 0
    fi
    radicale_stop
  done
  echo "radicale.sh: radicale did not start; its log:" >&2
  cat "$RADICALE_DIR/log" >&2
  return 1
}

radicale_stop() {
  if [ -n "${_radicale_pid-}" ]; then
    kill "$_radicale_pid" 2>>"$RADICALE_DIR/log" || true
    wait "$_radicale_pid" 2>>"$RADICALE_DIR/log" || true
    _radicale_pid=""
  fi
}

radicale_user() {
  printf '%s:%s\n' "$1" "$2" >>"$RADICALE_DIR/users"
}

radicale_request() {
  local user="$1" password="$2" method="$3" path="$4"
  shift 4
  local -a tls=()
  [ -n "$RADICALE_CA" ] && tls=(--cacert "$RADICALE_CA")
  curl -s --noproxy '*' ${tls[@]+"${tls[@]}"} -u "$user:$password" -X "$method" \
    -o "$RADICALE_DIR/last-body" -w '%{http_code}' "$@" "$RADICALE_URL$path"
}

radicale_mkbook() {
  local status
  status="$(radicale_request "$1" "$2" MKCOL "$3" -H 'Content-Type: application/xml; charset=utf-8' \
    --data-binary '<?xml version="1.0" encoding="utf-8"?>
<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop>
<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>
<D:displayname>book</D:displayname></D:prop></D:set></D:mkcol>')"
  _radicale_expect "MKCOL $3" "$status" 201
}

radicale_put() {
  local status
  status="$(radicale_request "$1" "$2" PUT "$3" -H 'Content-Type: text/vcard; charset=utf-8' \
    --data-binary "@$4")"
  _radicale_expect "PUT $3" "$status" 201 204
}

radicale_put_book() {
  local status
  status="$(radicale_request "$1" "$2" PUT "$3" -H 'Content-Type: text/vcard; charset=utf-8' \
    --data-binary "@$4")"
  _radicale_expect "PUT $3" "$status" 201 204
}

radicale_delete() {
  local status
  status="$(radicale_request "$1" "$2" DELETE "$3")"
  _radicale_expect "DELETE $3" "$status" 200 204
}

# ---- inside ----

# Stops the server and removes every folder radicale_start made.
_radicale_cleanup() {
  radicale_stop
  local d
  for d in ${_radicale_dirs[@]+"${_radicale_dirs[@]}"}; do
    rm -rf "$d"
  done
}

# The command of the shell's EXIT trap, "" when none.
_radicale_exit_trap() {
  local t
  t="$(trap -p EXIT)"
  [ -n "$t" ] || return 0
  eval "set -- $t"
  printf '%s' "$3"
}

_radicale_expect() {  # WHAT STATUS OK...
  local what="$1" status="$2" ok
  shift 2
  for ok in "$@"; do
    [ "$status" = "$ok" ] && return 0
  done
  echo "radicale.sh: $what answered $status, not $*:" >&2
  [ -f "$RADICALE_DIR/last-body" ] && cat "$RADICALE_DIR/last-body" >&2
  return 1
}

# A loopback port nothing listens on, never radicale's own 5232.
_radicale_free_port() {
  python3 - <<'EOF'
import socket
while True:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    if port != 5232:
        print(port)
        break
EOF
}

# Waits until the server answers (any HTTP status), up to 15 s; fails at
# once when it exited (its port was taken).
_radicale_wait() {
  local i status
  local -a tls=()
  [ -n "$RADICALE_CA" ] && tls=(--cacert "$RADICALE_CA")
  for i in $(seq 150); do
    if ! kill -0 "$_radicale_pid" 2>>"$RADICALE_DIR/log"; then
      return 1
    fi
    status="$(curl -s --noproxy '*' ${tls[@]+"${tls[@]}"} -o "$RADICALE_DIR/probe" -w '%{http_code}' \
      "$RADICALE_URL/" || true)"
    if [ -n "$status" ] && [ "$status" != 000 ]; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A CA and a server certificate it signed, for 127.0.0.1 and localhost.
_radicale_certificates() {
  local d="$RADICALE_DIR"
  RADICALE_CA="$d/ca.pem"
  {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
      -subj "/CN=torb test CA" -keyout "$d/ca.key" -out "$d/ca.pem" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" &&
      openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
        -keyout "$d/server.key" -out "$d/server.csr" &&
      printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
        "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" \
        >"$d/server.ext" &&
      openssl x509 -req -in "$d/server.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial \
        -days 2 -extfile "$d/server.ext" -out "$d/server.pem"
  } >"$d/openssl.log" 2>&1 || {
    echo "radicale.sh: openssl could not make the test certificates:" >&2
    cat "$d/openssl.log" >&2
    return 1
  }
}
