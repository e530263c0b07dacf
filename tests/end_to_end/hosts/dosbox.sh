# ORBSTATS.EXE in a headless DOSBox session of its own for each run: the
# case's directory is drive C: (paths C:\...), the program with its input,
# output and exit code on drive D:. DOS writes a new name in upper case, so
# afterwards a name that was there before the run gets its spelling back,
# and a new one the spelling the program was given (OrbStats.CFG, the stats
# name of its fourth line with .bbs or .ans), for the case's checks to find.
# Standard error is the DOS console: the screen, saved after the run by
# SCREEN.COM (tests/dos/screen.S, built beside the program in tools/), gives
# the error output, a line for each row that is not blank. A temporary file
# of the DOS host (ORBnnnnn.TMP) left after a run is reported there too.
host_path() {
  case $1 in
    "$dir") printf 'C:\\' ;;
    "$dir"/*) printf 'C:%s' "${1#"$dir"}" | tr / '\\' ;;
    *) printf '%s' "$1" | tr / '\\' ;;
  esac
}
host_start() {
  dos_d=$work/dosbox-d
  mkdir -p "$dos_d"
  cp "$host_program" "$dos_d/ORBSTATS.EXE"
  cp "$(dirname "$host_program")/tools/screen.com" "$dos_d/SCREEN.COM"
  cat > "$dos_d/IN.TXT"
  rm -f "$dos_d/OUT.TXT" "$dos_d/EXIT.TXT" "$dos_d/DONE.TXT" "$dos_d/SCREEN.DAT"
  {
    printf '@ECHO OFF\r\n'
    code=255
    while [ $code -gt 0 ]; do printf 'IF ERRORLEVEL %d GOTO E%d\r\n' $code $code; code=$((code - 1)); done
    printf 'ECHO 0 >D:\\EXIT.TXT\r\nGOTO END\r\n'
    code=255
    while [ $code -gt 0 ]; do printf ':E%d\r\nECHO %d >D:\\EXIT.TXT\r\nGOTO END\r\n' $code $code; code=$((code - 1)); done
    printf ':END\r\n'
  } > "$dos_d/CODE.BAT"
  printf '@ECHO OFF\r\nCLS\r\nC:\r\nCD \\\r\nD:\\ORBSTATS.EXE %s < D:\\IN.TXT > D:\\OUT.TXT\r\nCALL D:\\CODE.BAT\r\nD:\r\nSCREEN.COM\r\nECHO done >D:\\DONE.TXT\r\n' \
    "$*" > "$dos_d/RUN.BAT"
  (cd "$dir" && find . -mindepth 1 | sort) > "$work/dosbox-before"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --kill-after=5 60 \
    dosbox -conf "$source_dir/tests/dos/dosbox.conf" -c "mount c \"$dir\"" -c "mount d \"$dos_d\"" \
    -c "d:" -c "call RUN.BAT" -c "exit" > "$work/dosbox.log" 2>&1 < /dev/null
  dos_status=$?
  if [ $dos_status -ne 0 ] || [ ! -f "$dos_d/DONE.TXT" ]; then
    echo "DOSBox ended with $dos_status before the batch file's end:" >&2
    cat "$work/dosbox.log" >&2
    return 1
  fi
  cat "$dos_d/OUT.TXT"
  head -c 4000 "$dos_d/SCREEN.DAT" | od -An -v -tu1 -w160 | awk '{
    row = ""; for (i = 1; i <= NF; i += 2) row = row sprintf("%c", $i)
    sub(/ +$/, "", row); if (row != "") printf "%s\r\n", row }' >&2
  # Each name of before the run that is gone but there in another case.
  while IFS= read -r was; do
    [ -e "$dir/$was" ] || [ -L "$dir/$was" ] && continue
    now=$(find "$dir/$(dirname "$was")" -maxdepth 1 -iname "$(basename "$was")" -print -quit 2>/dev/null)
    [ -n "$now" ] && mv "$now" "$dir/$was"
  done < "$work/dosbox-before"
  cfg=$(find "$dir" -maxdepth 1 -iname OrbStats.CFG -print -quit)
  [ -z "$cfg" ] || [ "$cfg" = "$dir/OrbStats.CFG" ] || mv "$cfg" "$dir/OrbStats.CFG"
  if [ -f "$dir/OrbStats.CFG" ]; then
    stats=$(sed -n '4{s/\r$//;s/.*[\\/]//;p;}' "$dir/OrbStats.CFG")
    for new in $(find "$dir" -type f \( -iname "$stats.bbs" -o -iname "$stats.ans" \) 2>/dev/null); do
      grep -qxF "./${new#"$dir"/}" "$work/dosbox-before" && continue
      base=$(basename "$new")
      mv "$new" "$(dirname "$new")/$stats.$(printf '%s' "${base##*.}" | tr A-Z a-z)"
    done
  fi
  left=$(find "$dir" -name 'ORB?????.TMP')
  [ -z "$left" ] || echo "temporary files left: $left" >&2
  return "$(tr -dc 0-9 < "$dos_d/EXIT.TXT")"
}
host_pending() {
  case $1 in
    *link*) echo "DOS has no links" ;;
    temporary-files-left-in*) echo "the POSIX and Windows temporary names are no DOS names" ;;
    names-from-a-long-bbs-directory*) echo "a DOS path holds at most 64 characters" ;;
  esac
}
