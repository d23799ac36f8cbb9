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

echo "== $name: VORNEL.EXE"
cmake -S "$src" -B "$work/windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORNEL_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$src=. -ffile-prefix-map=$work=."
cmake --build "$work/windows" -j "$jobs" --target vornel

echo "== $name: the ZIP"
zip_dir=$work/zip
mkdir -p "$zip_dir"
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
cp "$work/windows/vornel.exe" "$zip_dir/VORNEL.EXE"
sed "s/@VERSION@/$version/" "$src/packaging/FILE_ID.DIZ.in" >"$work/FILE_ID.DIZ"
crlf "$work/FILE_ID.DIZ" "$zip_dir/FILE_ID.DIZ"
# The manual as plain text, its footer naming Vornel rather than this machine.
mandoc -T ascii -I os="Vornel $version" -O width=78 "$src/doc/vornel.1" | col -bx \
  >"$work/VORNEL.TXT"
crlf "$work/VORNEL.TXT" "$zip_dir/VORNEL.TXT"
cp "$src/examples/kit/NIGHTLY.BAT" "$zip_dir/NIGHTLY.BAT"
crlf "$src/LICENSE" "$zip_dir/LICENSE.TXT"
# Templates and frame files byte for byte: they are CP437 with CR LF already.
for f in GRAVU1.ANS GRAVU1.AVT GRAVU2.ANS GRAVU2.AVT GRAVH1.ANS GRAVH1.AVT; do
  cp "$src/examples/$f" "$zip_dir/$f"
done
cp "$src/examples/ascii.hdr" "$zip_dir/ASCII.HDR"
cp "$src/examples/ascii.ftr" "$zip_dir/ASCII.FTR"
chmod 644 "$zip_dir"/*
touch -d "@$SOURCE_DATE_EPOCH" "$zip_dir"/*
zip_name=VORNEL$(echo "$version" | tr -d .).ZIP
# FILE_ID.DIZ first, as file areas expect; no Unix extra fields (-X).
(cd "$zip_dir" && zip -q -X -9 "$out/$zip_name" FILE_ID.DIZ VORNEL.EXE VORNEL.TXT \
   NIGHTLY.BAT ASCII.HDR ASCII.FTR GRAVU1.ANS GRAVU1.AVT GRAVU2.ANS GRAVU2.AVT \
   GRAVH1.ANS GRAVH1.AVT LICENSE.TXT)

echo "== dist/"
(cd "$out" && ls -l)
