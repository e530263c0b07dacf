# shellcheck shell=sh disable=SC2154
# A cross-built ARM program under qemu-user, its launcher such as
# "qemu-aarch64 -L /usr/aarch64-linux-gnu"; otherwise the POSIX host.
. "$hosts/posix.sh"
