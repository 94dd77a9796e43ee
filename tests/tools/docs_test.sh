# The README, `torb --help` and the manual page name the same commands:
# every command the README's examples call is one that --help lists, and
# the manual page has an entry for every command --help lists and names
# every environment variable --help lists.
#   docs_test.sh TORB README MANPAGE
set -u
torb="$1"
readme="$2"
manpage="$3"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

help="$("$torb" --help)" || fail "torb --help failed"

# The commands of --help: the lines "  NAME ..." of its "commands:" part.
help_commands="$(awk '/^commands:/ { on = 1; next } /^[^ ]/ { on = 0 }
  on && /^  [a-z]/ { print $1 }' <<<"$help")"
[ -n "$help_commands" ] || fail "torb --help lists no commands"

# The environment variables --help names.
help_variables="$(grep -oE '\<(TORB_[A-Z0-9_]+|NO_COLOR)\>' <<<"$help" | sort -u)"
[ -n "$help_variables" ] || fail "torb --help names no environment variable"

# What the README shows as code: its fenced blocks and `spans`.
readme_code="$(awk '/^```/ { fenced = !fenced; next } fenced { print; next }
  { while (match($0, /`[^`]+`/)) { print substr($0, RSTART + 1, RLENGTH - 2);
      $0 = substr($0, RSTART + RLENGTH) } }' "$readme")"
# The commands called there: the word after "torb" or ".../torb", outside
# the shell's comments.
readme_commands="$(sed 's/#.*//' <<<"$readme_code" | grep -oE '(^|[ /])torb +[a-z][a-z-]*' |
  awk '{ print $NF }' | sort -u)"
[ -n "$readme_commands" ] || fail "the README calls no command"
for c in $readme_commands; do
  grep -qx -- "$c" <<<"$help_commands" || fail "the README calls \"torb $c\", which --help does not list"
done

# A part of the manual page: from ".SH NAME" to the next ".SH".
man_section() { awk -v want=".SH $1" '/^\.SH/ { on = ($0 == want); next } on' "$manpage"; }
# The entries of its COMMANDS part: the first word of each line after .TP.
man_commands="$(man_section COMMANDS | awk 'tp { print $2 } { tp = ($1 == ".TP") }')"
for c in $help_commands; do
  grep -qx -- "$c" <<<"$man_commands" || fail "the manual page has no entry for the command $c"
done
man_environment="$(man_section ENVIRONMENT)"
for v in $help_variables; do
  grep -qw -- "$v" <<<"$man_environment" || fail "the manual page's ENVIRONMENT does not name $v"
done

[ "$failures" = 0 ] && echo PASS
[ "$failures" = 0 ]
