# Sourced by the DOSBox tests. crlf: each argument a line with CR LF.
# write_code_bat FILE: a batch file that writes the exit code of the program
# run before it into the file %1 (IF ERRORLEVEL N is true for N and above).
crlf() { printf '%s\r\n' "$@"; }
write_code_bat() {
  {
    crlf '@ECHO OFF'
    for ((code = 255; code > 0; --code)); do crlf "IF ERRORLEVEL $code GOTO E$code"; done
    crlf 'ECHO 0 >%1' 'GOTO END'
    for ((code = 255; code > 0; --code)); do crlf ":E$code" "ECHO $code >%1" 'GOTO END'; done
    crlf ':END'
  } > "$1"
}
