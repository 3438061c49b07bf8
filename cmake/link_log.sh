#!/bin/sh
# The link checks' linker launcher: runs the link command and keeps what the
# linker said in a file, which the check's test reads.
#   link_log.sh <log file> <link command...>
log=$1
shift
"$@" 2>"$log.part"
status=$?
[ "$status" -eq 0 ] || cat "$log.part" >&2
mv "$log.part" "$log"
exit "$status"
