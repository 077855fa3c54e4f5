#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix, made on first use:
#   [KLADDO_WINE_DLL_DIRS=DIR:DIR...] wine.sh PREFIX PROGRAM [ARGUMENTS...]
# The DLLs in those folders (by default the compiler's) are found through
# WINEPATH, so test programs need nothing copied beside them.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install Mono or Gecko, which nothing here uses.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
dll_dirs=${KLADDO_WINE_DLL_DIRS:-/usr/lib/gcc/x86_64-w64-mingw32/12-posix:/usr/x86_64-w64-mingw32/lib}
WINEPATH=
IFS=: read -ra dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do
  WINEPATH+="${WINEPATH:+;}Z:${dir//\//\\}"
done
export WINEPATH
wine=/usr/lib/wine/wine64

# Several tests may start at once; one makes the prefix, the others wait.
# The first start of a prefix takes a minute or more.
if [ ! -f "$prefix/.ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.ready" ]; then
      "$wine" wineboot --init >/dev/null 2>&1
      /usr/lib/wine/wineserver -w
      touch "$prefix/.ready"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
