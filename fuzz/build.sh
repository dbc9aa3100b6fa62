#!/bin/sh
# Builds the libFuzzer target for the template readers with clang.
# The template-file sources are compiled with coverage and ASan/UBSan; the rest of
# the libraries come from an existing g++ build folder (default build-tplfile).
#   fuzz/build.sh [BUILD_DIR]          -> fuzz/out/fuzz_templatefile
#   fuzz/out/fuzz_templatefile -max_total_time=600 fuzz/corpus
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-tplfile}
OUT=$ROOT/fuzz/out
mkdir -p "$OUT" "$ROOT/fuzz/corpus"
CXX=${CXX:-clang++}
QT_FLAGS=$(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets Qt6Sql)
QT_LIBS=$(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets Qt6Sql Qt6PrintSupport)
# The readers and writers; the dialogs need moc and are not fuzzed.
READERS=$(ls "$ROOT"/templates/file/*.cpp | grep -v templatedialogs)
SAN="-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
$CXX -std=c++20 -O1 -g $SAN -fPIC -I"$ROOT" $QT_FLAGS -DQT_NO_CAST_FROM_ASCII \
    "$ROOT"/fuzz/fuzz_templatefile.cpp $READERS \
    "$BUILD"/templates/elements/libkvx_elements.a "$BUILD"/common/report/libkvx_report.a \
    "$BUILD"/text/libkvx_text.a "$BUILD"/common/db/libkvx_db.a "$BUILD"/common/ini/libkvx_ini.a \
    "$BUILD"/common/ui/libkvx_ui.a "$BUILD"/common/codec/libkvx_codec.a \
    $QT_LIBS -lzint -lsqlite3 -o "$OUT"/fuzz_templatefile
# Seeds: the fixture templates and their property streams.
cp "$ROOT"/tests/support/fixtures/templates/*.mf "$ROOT/fuzz/corpus/" 2>/dev/null || true
echo "built $OUT/fuzz_templatefile"
