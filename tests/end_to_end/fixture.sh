# The one fixture BBS of the end-to-end runs, for the scripts that source
# this: a copy of examples/bbs (of $source_dir) and the OrbStats.CFG that
# names it, as `OrbStats c` writes it for these answers.

default_configuration() {  # default_configuration BBS_PATH [ANSI_FLAG]: the bytes of OrbStats.CFG
  printf '%s\r\n' "$1" "Joe Sysop" "The Orb BBS" MyStats "${2:-Y}"
}

new_bbs() {  # new_bbs DIR BBS_PATH: DIR/bbs, and DIR/OrbStats.CFG naming it BBS_PATH
  mkdir -p "$1"
  cp -R "$source_dir/examples/bbs" "$1/bbs"
  rm -f "$1/bbs/display/.keep"
  default_configuration "$2" > "$1/OrbStats.CFG"
}
