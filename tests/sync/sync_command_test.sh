# `torb sync` itself against a real radicale (radicale.sh): a book imported
# from the very cards of the server linked without doubles; a sync killed
# (SIGKILL, by kill_proxy.py in front of the server) right after its first
# card was written, finished by the next run; a second sync of the book
# refused while one is stopped half-way; a book of 200 records against
# 1,000 cards.
#   sync_command_test.sh TORB
set -eu
torb="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=radicale.sh
. "$here/radicale.sh"
radicale_skip_if_missing
export TORB_CARDDAV_PASSWORD=secret
unset TORB_DATA_DIR TORB_CA_FILE

tmp="$(mktemp -d)"
proxy_pid=""
first=""  # a torb stopped half-way, killed on exit
trap '[ -z "$first" ] || kill -KILL "$first" 2>/dev/null; [ -z "$proxy_pid" ] || kill "$proxy_pid"; rm -rf "$tmp"' EXIT
radicale_start
radicale_user alice secret

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"
}

# Cards FROM..TO-1 of one pattern into FILE: "Person NNNN" of CITY.
cards() {
  python3 - "$@" <<'PY'
import sys
first, last, city, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
with open(out, "w", newline="") as f:
    for i in range(first, last):
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%s-%04d\r\nFN:Person %04d\r\n"
                "N:%04d;Person;;;\r\nADR;TYPE=home:;;%d Main St;%s;IL;62701;USA\r\n"
                "END:VCARD\r\n" % (city.lower(), i, i, i, i + 1, city))
PY
}
# The cards of the address book PATH on the server, one href a line.
hrefs() {
  local status
  status="$(radicale_request alice secret PROPFIND "$1" -H 'Depth: 1')"
  [ "$status" = 207 ] || fail "PROPFIND $1 answered $status"
  grep -o '<href>[^<]*\.vcf</href>' "$RADICALE_DIR/last-body" | sort
}
# The active records of the book in DIR.
active() {
  python3 - "$1/ENV.DAT" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
print(sum(1 for at in range(0, len(data) - 449, 450) if data[at] != 0xFF))
PY
}
# The book's names, sorted, one a line, each as often as it is there.
names() {
  python3 - "$1/ENV.DAT" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
for name in sorted(data[at:at + 31].decode("cp437").rstrip()
                   for at in range(0, len(data) - 449, 450) if data[at] != 0xFF):
    print(name)
PY
}
quiet_summary() {  # ADDRESSES
  echo "torb sync: 0 stored, 0 updated, 0 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds $1 addresses"
}

echo "== a book imported from the server's own cards"
radicale_mkbook alice secret /alice/same/
cards 0 3 Springfield "$tmp/three.vcf"
radicale_put_book alice secret /alice/same/ "$tmp/three.vcf"
mkdir "$tmp/same"
"$torb" --data-dir "$tmp/same" import "$tmp/three.vcf" 2>"$tmp/import.err" ||
  fail "torb import: $(cat "$tmp/import.err")"
status=0
"$torb" --data-dir "$tmp/same" sync "$RADICALE_URL/alice/same/" --user alice 2>"$tmp/out" || status=$?
expect_eq "the first sync's status" "$status" 0
expect_eq "the first sync says" "$(cat "$tmp/out")" "$(quiet_summary 3)"
expect_eq "the server's cards" "$(hrefs /alice/same/ | wc -l)" 3
expect_eq "the book's names" "$(names "$tmp/same" | tr '\n' ,)" "Person 0000,Person 0001,Person 0002,"
expect_eq "links in ENVSYNC.DAT" "$(grep -c '^card' "$tmp/same/ENVSYNC.DAT")" 3
"$torb" --data-dir "$tmp/same" sync 2>"$tmp/out" || fail "the second sync failed: $(cat "$tmp/out")"
expect_eq "the second sync says" "$(cat "$tmp/out")" "$(quiet_summary 3)"
[ ! -e "$tmp/same/ENVSYNC.VCF" ] || fail "ENVSYNC.VCF was written: $(cat "$tmp/same/ENVSYNC.VCF")"

# Starts kill_proxy.py in front of radicale (its options after PATH) and
# sets proxy_pid, and proxy_url to the book PATH through it.
start_proxy() {
  local path="$1"
  shift
  python3 "$here/kill_proxy.py" "$RADICALE_PORT" "$tmp/torb.pid" "$@" >"$tmp/proxy.log" 2>&1 &
  proxy_pid=$!
  for _ in $(seq 100); do
    grep -q ready "$tmp/proxy.log" && break
    sleep 0.1
  done
  proxy_url="http://127.0.0.1:$(sed -n 's/^ready //p' "$tmp/proxy.log")$path"
}

echo "== a sync killed right after its first card was written"
# Every run goes through the proxy (the URL the state keeps); the one
# started with a pid file is killed after its first PUT.
start_proxy /alice/kill/
radicale_mkbook alice secret /alice/kill/
cards 0 1 Peoria "$tmp/server.vcf"
radicale_put_book alice secret /alice/kill/ "$tmp/server.vcf"
cards 10 13 Joliet "$tmp/book.vcf"
mkdir "$tmp/kill"
"$torb" --data-dir "$tmp/kill" import "$tmp/book.vcf" 2>"$tmp/import.err" ||
  fail "torb import: $(cat "$tmp/import.err")"
"$torb" --data-dir "$tmp/kill" sync "$proxy_url" --user alice 2>"$tmp/out" ||
  fail "the first sync failed: $(cat "$tmp/out")"
expect_eq "cards before the kill" "$(hrefs /alice/kill/ | wc -l)" 4
# In torb: Person 0010 deleted, Person 0011's street changed, two new
# records. The run sends the deletion, then the changed card, and dies.
python3 - "$tmp/kill/ENV.DAT" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
for at in range(0, len(data) - 449, 450):
    name = data[at:at + 31].decode("cp437").rstrip()
    if name == "Person 0010":
        data[at] = 0xFF
    if name == "Person 0011":
        data[at + 31:at + 62] = b"77 Lake Dr".ljust(31)
open(path, "wb").write(data)
PY
cards 13 15 Joliet "$tmp/more.vcf"
"$torb" --data-dir "$tmp/kill" import "$tmp/more.vcf" 2>"$tmp/import.err" ||
  fail "torb import: $(cat "$tmp/import.err")"
before="$(wc -l <"$tmp/proxy.log")"
bash -c 'echo $$ >"$1"; shift; exec "$@"' pid "$tmp/torb.pid" \
  "$torb" --data-dir "$tmp/kill" sync 2>"$tmp/out" &
status=0
wait $! || status=$?
expect_eq "the killed sync's status" "$status" 137
for _ in $(seq 100); do
  grep -q "^killed after PUT" "$tmp/proxy.log" && break
  sleep 0.1
done
grep -q "^killed after PUT" "$tmp/proxy.log" || fail "the proxy killed nothing"
expect_eq "the killed sync's writes" \
  "$(tail -n +"$((before + 1))" "$tmp/proxy.log" | grep '^request \(PUT\|DELETE\)' | cut -d' ' -f2)" \
  "DELETE
PUT"
expect_eq "cards on the server after the kill" "$(hrefs /alice/kill/ | wc -l)" 3
radicale_request alice secret GET "$(sed -n 's/^killed after PUT //p' "$tmp/proxy.log")" >/dev/null
grep -q "77 Lake Dr" "$RADICALE_DIR/last-body" || fail "Person 0011's card was not changed"
status=0
"$torb" --data-dir "$tmp/kill" sync 2>"$tmp/out" || status=$?
expect_eq "the sync after the kill: status" "$status" 0
expect_eq "the sync after the kill says" "$(sort "$tmp/out")" \
  "torb sync: 0 stored, 0 updated, 0 deleted in the book; 2 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 5 addresses
torb sync: to the server: Person 0013: new card
torb sync: to the server: Person 0014: new card"
expect_eq "cards on the server" "$(hrefs /alice/kill/ | wc -l)" 5
expect_eq "the book's names" "$(names "$tmp/kill" | tr '\n' ,)" \
  "Person 0000,Person 0011,Person 0012,Person 0013,Person 0014,"
expect_eq "links in ENVSYNC.DAT" "$(grep -c '^card' "$tmp/kill/ENVSYNC.DAT")" 5
"$torb" --data-dir "$tmp/kill" sync 2>"$tmp/out" || fail "the third sync failed: $(cat "$tmp/out")"
expect_eq "the third sync says" "$(cat "$tmp/out")" "$(quiet_summary 5)"
expect_eq "cards on the server at the end" "$(hrefs /alice/kill/ | wc -l)" 5
[ ! -e "$tmp/kill/ENVSYNC.VCF" ] || fail "ENVSYNC.VCF was written: $(cat "$tmp/kill/ENVSYNC.VCF")"
[ "$failures" -eq 0 ] || cat "$tmp/proxy.log" >&2
kill "$proxy_pid"
wait "$proxy_pid" 2>/dev/null || true
proxy_pid=""

echo "== a second sync of the book while one is running"
# The first is stopped (SIGSTOP) right after its first card was written,
# after it has written its new cards into ENVSYNC.DAT.
rm -f "$tmp/torb.pid"
start_proxy /alice/two/ --stop
radicale_mkbook alice secret /alice/two/
cards 20 23 Aurora "$tmp/two.vcf"
mkdir "$tmp/two"
"$torb" --data-dir "$tmp/two" import "$tmp/two.vcf" 2>"$tmp/import.err" ||
  fail "torb import: $(cat "$tmp/import.err")"
bash -c 'echo $$ >"$1"; shift; exec "$@"' pid "$tmp/torb.pid" \
  "$torb" --data-dir "$tmp/two" sync "$proxy_url" --user alice 2>"$tmp/first.out" &
first=$!
for _ in $(seq 100); do
  grep -q "^stopped after PUT" "$tmp/proxy.log" && break
  sleep 0.1
done
grep -q "^stopped after PUT" "$tmp/proxy.log" || fail "the proxy stopped nothing"
status=0
"$torb" --data-dir "$tmp/two" sync "$RADICALE_URL/alice/two/" --user alice 2>"$tmp/out" || status=$?
expect_eq "the second sync's status" "$status" 1
expect_eq "the second sync says" "$(cat "$tmp/out")" \
  "torb sync: another torb sync is working on this book"
expect_eq "cards while the first is stopped" "$(hrefs /alice/two/ | wc -l)" 1
kill -CONT "$first"
status=0
wait "$first" || status=$?
first=""
expect_eq "the first sync, continued: status" "$status" 0
expect_eq "the first sync, continued, ends" "$(tail -1 "$tmp/first.out")" \
  "torb sync: 0 stored, 0 updated, 0 deleted in the book; 3 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 3 addresses"
"$torb" --data-dir "$tmp/two" sync 2>"$tmp/out" || fail "the sync after failed: $(cat "$tmp/out")"
expect_eq "the sync after says" "$(cat "$tmp/out")" "$(quiet_summary 3)"
expect_eq "cards at the end" "$(hrefs /alice/two/ | wc -l)" 3
[ "$failures" -eq 0 ] || cat "$tmp/proxy.log" >&2
kill "$proxy_pid"
wait "$proxy_pid" 2>/dev/null || true
proxy_pid=""

echo "== a book of 200 against 1,000 cards"
radicale_mkbook alice secret /alice/big/
cards 0 1000 Springfield "$tmp/all.vcf"
cards 0 200 Springfield "$tmp/own.vcf"
radicale_put_book alice secret /alice/big/ "$tmp/all.vcf"
mkdir "$tmp/big"
"$torb" --data-dir "$tmp/big" import "$tmp/own.vcf" 2>"$tmp/import.err" ||
  fail "torb import: $(tail -1 "$tmp/import.err")"
expect_eq "the imported book" "$(active "$tmp/big")" 200
status=0
"$torb" --data-dir "$tmp/big" sync "$RADICALE_URL/alice/big/" --user alice 2>"$tmp/out" || status=$?
expect_eq "the full book's sync: status" "$status" 0
expect_eq "cards not stored, each named" \
  "$(grep -c '^torb sync: to the book: Person [0-9]*: not stored - the book is full (200 addresses)$' "$tmp/out")" 800
grep -q '^torb sync: to the book: Person 0999: not stored - ' "$tmp/out" || fail "Person 0999 not named"
grep -q '^torb sync: to the book: Person 0199: ' "$tmp/out" && fail "a card of the book's own was named"
expect_eq "the full book's sync ends" "$(grep -v ': not stored - ' "$tmp/out")" \
  "torb sync: 800 cards are not in the book: the book is full (200 addresses)
$(quiet_summary 200)"
expect_eq "the full book's records" "$(active "$tmp/big")" 200
expect_eq "the full book's links" "$(grep -c '^card' "$tmp/big/ENVSYNC.DAT")" 200
expect_eq "cards on the server" "$(hrefs /alice/big/ | wc -l)" 1000
"$torb" --data-dir "$tmp/big" sync 2>"$tmp/out" || fail "the second sync failed: $(cat "$tmp/out")"
expect_eq "the full book's second sync says" "$(cat "$tmp/out")" \
  "torb sync: 800 cards are not in the book: the book is full (200 addresses)
$(quiet_summary 200)"
expect_eq "the full book's records after" "$(active "$tmp/big")" 200
expect_eq "cards on the server after" "$(hrefs /alice/big/ | wc -l)" 1000

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "all passed"
