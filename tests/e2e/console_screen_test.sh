# The terminal shows video memory as it is: every CP437 byte as its glyph
# (box lines, arrows, the control-code glyphs), the sixteen colours and
# blink, and the cursor hidden and shown on request. Runs console_probe.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_start

# Code page 437, 32 bytes a row; bytes 0x00, 0x20 and 0xFF show as blanks.
glyphs=(
  " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
  " !\"#\$%&'()*+,-./0123456789:;<=>?"
  "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
  "\`abcdefghijklmnopqrstuvwxyz{|}~⌂"
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
  "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
  "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ "
)
if e2e_wait_text_at 3 1 "${glyphs[0]}"; then
  for ((i = 0; i < 8; i++)); do
    e2e_expect_text_at $((3 + i)) 1 "${glyphs[i]}"
  done
else
  e2e_fail "the glyph table did not appear"
fi

e2e_read_cells
# Foregrounds 0-15 (PC order: black, blue, green, cyan, red, magenta,
# brown, white, then the bright forms) as terminal colours (black, red,
# green, yellow, blue, magenta, cyan, white). Black on black shows nothing.
e2e_expect_text_at 12 1 " XXXXXXXXXXXXXXX"
fgs=(0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15)
for ((i = 1; i < 16; i++)); do
  e2e_expect_eq "foreground $i" "$(e2e_color_at 12 $((i + 1)))" "${fgs[i]}/0"
done
bgs=(0 4 2 6 1 5 3 7)
for ((i = 0; i < 8; i++)); do
  e2e_expect_eq "background $i" "$(e2e_color_at 13 $((i + 1)))" "15/${bgs[i]}"
done
e2e_expect_eq "blinking yellow" "$(e2e_color_at 14 1) ${E2E_FLAGS[14,1]}" "11/0 k"

e2e_expect_eq "cursor row" "$(e2e_pane '#{cursor_y}')" 19
e2e_expect_eq "cursor column" "$(e2e_pane '#{cursor_x}')" 9
e2e_expect_eq "cursor shown" "$(e2e_pane '#{cursor_flag}')" 1
e2e_keys C-v
e2e_wait_text_at 1 1 "n=1 key 22 " || e2e_fail "Ctrl-V did not arrive"
e2e_expect_eq "cursor hidden" "$(e2e_pane '#{cursor_flag}')" 0
e2e_keys C-w
e2e_wait_text_at 1 1 "n=2 key 23 " || e2e_fail "Ctrl-W did not arrive"
e2e_expect_eq "cursor shown again" "$(e2e_pane '#{cursor_flag}')" 1

e2e_keys C-q
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_modes_restored || e2e_fail "terminal modes differ after the probe"
e2e_done
