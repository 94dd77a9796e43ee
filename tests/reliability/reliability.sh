# Data files for the whole-program reliability tests, written byte by byte
# from the record layouts, and their checks. Sourced after
# tests/e2e/harness.sh.
#
# Address record (450 bytes): Name 0 (31), Street 1 31 (31), Street 2 62
# (31), City 93 (31), State 124 (2), ZIP 126 (10), Attention 136 (31),
# return flag 167 (2), return address 169 to 335, record number 336 (3,
# left-justified), Phone 339 (15), Comments 1 354 (31), Comments 2 385 (31),
# unused 416 (34). A deleted record has byte 255 at 0.
#
# Letter record (5451 bytes): Name 0 (8), Number 8 (3), 68 lines of 80.

# Address i of the test books (i from 1), with record number n: the name
# and city say which address it is. Deleted (byte 255 in front of the
# name) when the third argument is 1.
rel_address() {
  local i="$1" n="$2" deleted="${3:-0}" name city
  printf -v name 'Person %03d' "$i"
  printf -v city 'City %03d' $(((i * 7) % 101))
  if [ "$deleted" = 1 ]; then
    printf '\377%-30s' "$name"  # the name field keeps 30 characters of the name
  else
    printf '%-31s' "$name"
  fi
  printf '%-31s%-31s%-31s%-2s%-10s%-31s%-2s%-167s%-3s%-15s%-31s%-31s%-34s' \
    "$i Main St" "" "$city" "CO" "80301" "" "" "" "$n" "3035550$(printf %03d "$i")" \
    "note $i" "" ""
}

# Whether address i of a test book is deleted: every `every`-th (0: none).
rel_is_deleted() {
  [ "$2" -gt 0 ] && [ $(($1 % $2)) -eq 0 ]
}

# Writes a book of COUNT addresses, every EVERY-th deleted (0: none).
rel_write_book() {
  local file="$1" count="$2" every="$3" i
  for ((i = 1; i <= count; i++)); do
    if rel_is_deleted "$i" "$every"; then rel_address "$i" "$i" 1; else rel_address "$i" "$i"; fi
  done >"$file"
}

# The same book after a clean-up: the active addresses renumbered 1, 2, ...
rel_write_compacted_book() {
  local file="$1" count="$2" every="$3" i n=0
  for ((i = 1; i <= count; i++)); do
    rel_is_deleted "$i" "$every" && continue
    n=$((n + 1))
    rel_address "$i" "$n"
  done >"$file"
}

# True when FILE holds exactly the book of rel_write_book COUNT EVERY.
rel_check_book() {
  local file="$1" count="$2" every="${3:-0}" expected
  expected="$(mktemp)"
  rel_write_book "$expected" "$count" "$every"
  cmp -s "$file" "$expected"
  local same=$?
  rm -f "$expected"
  return $same
}

# Letter i of the test letter files, with record number n; deleted when the
# third argument is 1. Its lines say which letter it is.
rel_letter() {
  local i="$1" n="$2" deleted="${3:-0}" name line
  printf -v name 'L%03d' "$i"
  if [ "$deleted" = 1 ]; then
    printf '\377%-7s%-3s' "$name" "$n"
  else
    printf '%-8s%-3s' "$name" "$n"
  fi
  for ((line = 1; line <= 68; line++)); do
    if ((line <= 3)); then
      printf '%-80s' "Letter $i line $line, Dear ^TO_NAME^ of ^TO_CITY^."
    else
      printf '%80s' ""
    fi
  done
}

rel_write_letters() {
  local file="$1" count="$2" every="$3" i
  for ((i = 1; i <= count; i++)); do
    if rel_is_deleted "$i" "$every"; then rel_letter "$i" "$i" 1; else rel_letter "$i" "$i"; fi
  done >"$file"
}

rel_write_cleaned_letters() {
  local file="$1" count="$2" every="$3" i n=0
  for ((i = 1; i <= count; i++)); do
    rel_is_deleted "$i" "$every" && continue
    n=$((n + 1))
    rel_letter "$i" "$n"
  done >"$file"
}

# Checks a data file of fixed records: its length a whole number of records
# and, in every record that is not deleted, the number field equal to the
# record's place. Prints what is wrong; false then.
rel_check_records() {
  local file="$1" size="$2" offset="$3" length bytes count r field first
  if [ ! -e "$file" ]; then
    return 0
  fi
  length="$(stat -c %s "$file")"
  if ((length % size != 0)); then
    echo "$file: $length bytes is not a whole number of $size-byte records"
    return 1
  fi
  count=$((length / size))
  for ((r = 1; r <= count; r++)); do
    first="$(dd if="$file" bs=1 skip=$(((r - 1) * size)) count=1 2>/dev/null | od -An -tu1 | tr -d ' ')"
    [ "$first" = 255 ] && continue
    field="$(dd if="$file" bs=1 skip=$(((r - 1) * size + offset)) count=3 2>/dev/null)"
    if [ "$(printf '%s' "$field" | tr -d ' ')" != "$r" ]; then
      echo "$file: record $r holds number '$field'"
      return 1
    fi
  done
  return 0
}

# True while torb waits for a key: blocked in its key wait, a poll with a
# timeout of about one second (what is left of it: 0x3e0..0x3ef ms) of the
# terminal and, once the signal handlers are set up, the pipe they wake
# the wait with.
rel_idle() {
  local call
  call="$(cat "/proc/$1/syscall" 2>/dev/null)" || return 1
  [[ "$call" == "7 "*" 0x"[12]" 0x3e"?" "* ]]
}

# Bytes torb has read so far (from the terminal and from files).
rel_read_bytes() {
  awk '$1 == "rchar:" {print $2}' "/proc/$1/io" 2>/dev/null
}

# Sends keys one at a time, each only when torb waits for a key, and waits
# until torb has read it and waits for the next one. Pick lists and prompts
# drop keys typed ahead; keys sent this way are never typed ahead. False
# when torb did not take a key within the timeout (or is gone).
rel_pick_key() {
  local pid key read i
  pid="$(e2e_pid)"
  e2e_bound
  for key in "$@"; do
    for ((i = 0; i < E2E_BOUND * 200; i++)); do
      rel_idle "$pid" && break
      [ -d "/proc/$pid" ] || return 1
      sleep 0.005
    done
    # Not waiting for a key: a key sent now would be typed ahead.
    ((i < E2E_BOUND * 200)) || e2e_gave_up "torb to wait for a key before $key" || return 1
    read="$(rel_read_bytes "$pid")"
    e2e_keys "$key"
    for ((i = 0; i < E2E_BOUND * 200; i++)); do
      [ "$(rel_read_bytes "$pid")" != "$read" ] && rel_idle "$pid" && break
      [ -d "/proc/$pid" ] || return 1
      sleep 0.005
    done
    ((i < E2E_BOUND * 200)) || e2e_gave_up "torb to take $key and wait for the next key" || return 1
  done
}
