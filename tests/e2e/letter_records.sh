# Letter records of ENVLTR.DAT written out field by field, for sourcing after
# harness.sh. A record is 5451 bytes: the name in 8, the number in 3, then
# 68 lines of 80 characters, each blank-filled.
#
#   letter_record NAME NUMBER [LINE ...]
#
# A name "!NAME" makes a deleted record: byte 0 is 255, then the first 7
# characters of the name.
letter_record() {
  local name="$1" number="$2" i
  shift 2
  if [ "${name:0:1}" = "!" ]; then
    printf '\377%-7.7s' "${name:1}"
  else
    printf '%-8.8s' "$name"
  fi
  printf '%-3.3s' "$number"
  for ((i = 1; i <= 68; i++)); do
    printf '%-80.80s' "${1:-}"
    (($# > 0)) && shift
  done
}

# Waits until record N of FILE is marked deleted; false after the timeout.
wait_letter_deleted() {
  local file="$1" n="$2" i
  e2e_bound
  for ((i = 0; i < E2E_BOUND * 20; i++)); do
    [ "$(tail -c +$(((n - 1) * 5451 + 1)) "$file" | head -c 1 | od -An -tu1 | tr -d ' ')" = 255 ] &&
      return 0
    sleep 0.05
  done
  e2e_gave_up "letter $n of $file to be marked deleted"
}
