#!/bin/sh
# Writes an MZ EXE: a 32-byte header, then the code and data image that
# objcopy made of the linked ELF file. No relocations: the start-up code
# finds its data segment in SS, which the header sets.
# Usage: write_exe.sh LINKED.elf IMAGE.bin OUT.EXE
set -eu
elf=$1 image=$2 out=$3

symbol() {
  value=$(nm "$elf" | awk -v name="$1" '$3 == name { print $1 }')
  [ -n "$value" ] || { echo "write_exe.sh: no symbol $1 in $elf" >&2; exit 1; }
  echo $((0x$value))
}
code=$(symbol __code_bytes)
top=$(symbol __stack_top)
arena_end=$(symbol __arena_end)
image_bytes=$(wc -c < "$image")

header_paragraphs=2
file_bytes=$((header_paragraphs * 16 + image_bytes))
pages=$(((file_bytes + 511) / 512))
last_page=$((file_bytes % 512))
image_paragraphs=$(((image_bytes + 15) / 16))
code_paragraphs=$((code / 16))
# Memory beyond the image: at least the rest of the data segment up to the
# stack's top, at most up to the arena's end, which the start-up asks DOS for.
data_paragraphs=$(((top + 15) / 16))
least=$((code_paragraphs + data_paragraphs - image_paragraphs))
[ "$least" -ge 0 ] || least=0
most=$((code_paragraphs + (arena_end + 15) / 16 - image_paragraphs))

word() {
  printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))"
}
{
  printf 'MZ'
  word "$last_page"; word "$pages"; word 0; word "$header_paragraphs"
  word "$least"; word "$most"
  word "$code_paragraphs"; word "$top"           # SS (relative), SP
  word 0                                         # checksum
  word 0; word 0                                 # IP, CS (relative)
  word 28; word 0                                # relocation table, overlay
  word 0; word 0
  cat "$image"
} > "$out"
