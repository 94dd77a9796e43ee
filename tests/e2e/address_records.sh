# Address records of ENV.DAT written out field by field, for sourcing after
# harness.sh. A record is 450 bytes; every field is left-justified and
# blank-filled to its width:
#
#   offset width field          offset width field
#        0    31 name              231    31 return street 2
#       31    31 street 1          262    31 return city
#       62    31 street 2          293     2 return state
#       93    31 city              295    10 return ZIP
#      124     2 state             305    31 return attention
#      126    10 ZIP               336     3 record number
#      136    31 attention         339    15 phone
#      167     2 return flag       354    31 comments 1
#      169    31 return name       385    31 comments 2
#      200    31 return street 1   416    34 (not used)
#
# The bytes 416 to 449 are not part of the layout (the program may write
# anything there), so the tests compare the first 416 bytes of a record.

RECORD_LENGTH=450
RECORD_USED=416

# Prints the 450 bytes of one record; the arguments are FIELD=VALUE pairs with
# the fields name street1 street2 city state zip attn flag rname rstreet1
# rstreet2 rcity rstate rzip rattn number phone comments1 comments2 (missing
# ones are blank), and deleted=1 for a record marked deleted (byte 0 is 255,
# followed by the first 30 characters of the name).
address_record() {
  local -A f=()
  local a
  for a in "$@"; do
    f[${a%%=*}]="${a#*=}"
  done
  local LC_ALL=C
  local name
  name="$(printf '%-31.31s' "${f[name]:-}")"
  if [ "${f[deleted]:-0}" = 1 ]; then
    printf '\377'
    printf '%s' "${name:0:30}"
  else
    printf '%s' "$name"
  fi
  printf '%-31.31s%-31.31s%-31.31s%-2.2s%-10.10s%-31.31s%-2.2s' \
    "${f[street1]:-}" "${f[street2]:-}" "${f[city]:-}" "${f[state]:-}" "${f[zip]:-}" \
    "${f[attn]:-}" "${f[flag]:-}"
  printf '%-31.31s%-31.31s%-31.31s%-31.31s%-2.2s%-10.10s%-31.31s' \
    "${f[rname]:-}" "${f[rstreet1]:-}" "${f[rstreet2]:-}" "${f[rcity]:-}" "${f[rstate]:-}" \
    "${f[rzip]:-}" "${f[rattn]:-}"
  printf '%-3.3s%-15.15s%-31.31s%-31.31s' \
    "${f[number]:-}" "${f[phone]:-}" "${f[comments1]:-}" "${f[comments2]:-}"
  printf '%34s' ''
}

# Prints the used bytes (0 to 415) of record N of a file.
record_used_bytes() {
  tail -c +$((($2 - 1) * RECORD_LENGTH + 1)) -- "$1" | head -c "$RECORD_USED"
}

# Record N of FILE holds, in its first 416 bytes, exactly what the FIELD=VALUE
# pairs give:  expect_record LABEL FILE N FIELD=VALUE ...
expect_record() {
  local label="$1" file="$2" n="$3"
  shift 3
  address_record "$@" | head -c "$RECORD_USED" >"$E2E_DIR/expected.rec"
  record_used_bytes "$file" "$n" >"$E2E_DIR/actual.rec"
  if ! cmp -s "$E2E_DIR/expected.rec" "$E2E_DIR/actual.rec"; then
    e2e_fail "$label: record $n of $(basename -- "$file") differs from the record table"
    # Show the fields that differ, by the offsets above.
    local -a offsets=(0 31 62 93 124 126 136 167 169 200 231 262 293 295 305 336 339 354 385 416)
    local -a names=(name street1 street2 city state zip attn flag rname rstreet1 rstreet2 rcity
      rstate rzip rattn number phone comments1 comments2)
    local i want got
    for ((i = 0; i < ${#names[@]}; i++)); do
      want="$(tail -c +$((offsets[i] + 1)) "$E2E_DIR/expected.rec" | head -c $((offsets[i + 1] - offsets[i])) | od -An -c | tr -s ' \n' ' ')"
      got="$(tail -c +$((offsets[i] + 1)) "$E2E_DIR/actual.rec" | head -c $((offsets[i + 1] - offsets[i])) | od -An -c | tr -s ' \n' ' ')"
      if [ "$want" != "$got" ]; then
        echo "    field ${names[i]} (offset ${offsets[i]}): got [$got], expected [$want]"
      fi
    done
  fi
}
