#!/usr/bin/env bash
# The software-centre entry: installed, valid, naming the installed menu
# entry and the program's own version. Exits 77 without appstreamcli.
set -euo pipefail
build=$1
command -v appstreamcli > /dev/null || { echo "metainfo: appstreamcli not found, not checked"; exit 77; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "metainfo: $*" >&2; exit 1; }
metainfo=$prefix/share/metainfo/org.tesselyn.tesselyn.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo file"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli finds fault with it"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$prefix/share/applications/$launchable" ] || fail "it launches \"$launchable\", which is not installed"
version=$("$prefix/bin/tesselyn" --version | sed 's/^Tesselyn //')
latest=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)
[ "$latest" = "$version" ] || fail "its latest release is $latest, the program is $version"
echo "metainfo: ok"
