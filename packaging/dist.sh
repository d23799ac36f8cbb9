#!/bin/sh
# Writes the release files into dist/: the source tarball, the Debian package
# and the Windows ZIP, all built from that tarball's tree.
#   packaging/dist.sh [JOBS]
# SOURCE_DATE_EPOCH, when set, is the time stamped on every file; otherwise
# the last commit's time (or, outside git, debian/changelog's date). Builds
# run in build-dist/; nothing in dist/ records where that was.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-2}
cd "$root"

# Every tool the release needs, asked for before anything is built, so that
# a missing one stops the release rather than leaving a file out or empty.
missing=
for tool in cmake dpkg-buildpackage dpkg-parsechangelog dh fakeroot zip gzip tar sed \
            i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "dist: missing:$missing (Debian: apt-get install cmake debhelper dpkg-dev fakeroot zip" \
       "g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix)" >&2
  exit 1
fi

version=$(sed -n 's/^project(vornel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "dist: no version in CMakeLists.txt" >&2; exit 1; }
debian_version=$(dpkg-parsechangelog -S Version)
[ "${debian_version%-*}" = "$version" ] || {
  echo "dist: debian/changelog is at $debian_version, CMakeLists.txt at $version" >&2
  exit 1
}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if git rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)
  fi
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C

name=vornel-$version
out=$root/dist
work=$root/build-dist
rm -rf "$out" "$work"
mkdir -p "$out" "$work"

# The source: the files git tracks as they stand in the tree (or, outside
# git, the tree less its build output), in name order, owned by root, at
# SOURCE_DATE_EPOCH.
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z
else
  find . \( -path ./dist -o -path './build*' -o -name .git \) -prune -o \
    ! -type d -print0 | sed -z 's,^\./,,'
fi | tar --null -T - --sort=name --mtime="@$SOURCE_DATE_EPOCH" \
       --owner=0 --group=0 --numeric-owner --mode=go-w,a+rX \
       --transform="s,^,$name/," -cf - | gzip -9n >"$out/$name.tar.gz"
tar -xzf "$out/$name.tar.gz" -C "$work"
src=$work/$name

echo "== $name: the Debian package"
# A release build without the tests (make test runs them) and without a
# debug-symbol package; the .deb lands beside the tree.
(cd "$src" && DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$jobs" \
   dpkg-buildpackage -b -us -uc -Pnocheck)
deb=vornel_${debian_version}_$(dpkg --print-architecture).deb
cp "$work/$deb" "$out/"

# The ZIP's VORNEL.EXE is the 32-bit one, which runs on 32- and 64-bit
# Windows; the 64-bit one is built beside it for tests/dist/check.sh.
for arch in i686:windows mingw-w64:windows64; do
  toolchain=${arch%%:*} dir=${arch#*:}
  [ "$toolchain" = i686 ] && toolchain=mingw-w64-i686
  echo "== $name: VORNEL.EXE ($toolchain)"
  cmake -S "$src" -B "$work/$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/$toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVORNEL_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$src=. -ffile-prefix-map=$work=."
  cmake --build "$work/$dir" -j "$jobs" --target vornel
done

echo "== $name: the ZIP"
zip_dir=$work/zip
mkdir -p "$zip_dir"
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
cp "$work/windows/vornel.exe" "$zip_dir/VORNEL.EXE"
sed "s/@VERSION@/$version/" "$src/packaging/FILE_ID.DIZ.in" >"$work/FILE_ID.DIZ"
crlf "$work/FILE_ID.DIZ" "$zip_dir/FILE_ID.DIZ"
# The Windows manual, a text of its own.
sed "s/@VERSION@/$version/" "$src/packaging/VORNEL.TXT" >"$work/VORNEL.TXT"
crlf "$work/VORNEL.TXT" "$zip_dir/VORNEL.TXT"
crlf "$src/LICENSE" "$zip_dir/LICENSE.TXT"
# The board kit as the Debian package installs it (cmake/kit.cmake lists
# it), byte for byte (CP437 with CR LF already), its names upper case as
# DOS shows them; the Windows kit's nightly script is NIGHTLY.BAT, not the
# README.
mkdir -p "$work/deb"
dpkg-deb -x "$work/$deb" "$work/deb"
for f in "$work/deb/usr/share/vornel/"*; do
  kit_name=$(basename "$f")
  [ "$kit_name" = README ] && continue
  cp "$f" "$zip_dir/$(echo "$kit_name" | tr a-z A-Z)"
done
cp "$src/examples/kit/NIGHTLY.BAT" "$zip_dir/NIGHTLY.BAT"
chmod 644 "$zip_dir"/*
touch -d "@$SOURCE_DATE_EPOCH" "$zip_dir"/*
zip_name=VORNEL$(echo "$version" | tr -d .).ZIP
# FILE_ID.DIZ first, as file areas expect, then the rest in name order; no
# Unix extra fields (-X).
(cd "$zip_dir" && zip -q -X -9 "$out/$zip_name" FILE_ID.DIZ &&
   ls | LC_ALL=C sort | grep -vx FILE_ID.DIZ | zip -q -X -9 "$out/$zip_name" -@)

echo "== dist/"
(cd "$out" && ls -l)
