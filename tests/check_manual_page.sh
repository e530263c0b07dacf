#!/bin/sh
# The manual page as man shows it at 80 columns: groff must have no complaint
# (a table that does not fit a page, a line it cannot break, a bad request).
#   check_manual_page.sh PAGE
command -v man >/dev/null 2>&1 || { echo "check_manual_page.sh: no man here, skipped"; exit 77; }
complaints=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
[ -z "$complaints" ] || { echo "$1 at 80 columns: $complaints"; exit 1; }
