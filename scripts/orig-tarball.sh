#!/usr/bin/env bash
# The upstream tarball of a tree copy, without its packaging, the same bytes
# from any checkout of the same files: its times are the changelog's, its
# owners and modes fixed, its order by name.
#   scripts/orig-tarball.sh FOLDER VERSION OUT.orig.tar.xz   (FOLDER holds tesselyn-VERSION)
set -euo pipefail
folder=$1 version=$2 out=$3
stamp=$(dpkg-parsechangelog -l "$folder/tesselyn-$version/debian/changelog" -S Timestamp)
tar -C "$folder" --exclude="tesselyn-$version/debian" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$stamp" --mode='u+rw,go+rX,go-w,a-s' --format=gnu -cf - "tesselyn-$version" |
  xz -6 -T1 > "$out"
