#!/bin/sh
# Builds the libFuzzer targets for the template readers and the workbook readers with clang.
# The template-file sources are compiled with coverage and ASan/UBSan; the rest of
# the libraries come from an existing g++ build folder (default build-tplfile).
#   fuzz/build.sh [BUILD_DIR]          -> fuzz/out/fuzz_templatefile
#   fuzz/out/fuzz_templatefile -max_total_time=600 fuzz/corpus
#   fuzz/out/fuzz_workbook -max_total_time=600 fuzz/corpus-workbook
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-tplfile}
OUT=$ROOT/fuzz/out
mkdir -p "$OUT" "$ROOT/fuzz/corpus" "$ROOT/fuzz/corpus-workbook"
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

# The workbook readers need no moc and no build folder: all compiled here, GBK included.
WB_PKGS="Qt6Core freexl xlsxwriter libzip"
# shellcheck disable=SC2046,SC2086
$CXX -std=c++20 -O1 -g $SAN -fPIC -I"$ROOT" $(pkg-config --cflags $WB_PKGS) \
    -DQT_NO_CAST_FROM_ASCII \
    "$ROOT"/fuzz/fuzz_workbook.cpp "$ROOT"/common/workbook/*.cpp "$ROOT"/common/codec/gbk.cpp \
    $(pkg-config --libs $WB_PKGS) -o "$OUT"/fuzz_workbook
# Seeds: the small fixtures of the reader tests (not the limit ones), a stream and a CSV.
for f in payees.xls openpyxl.xlsx inline.xlsx far-row.xlsx empty-far-row.xlsx; do
  cp "$ROOT/tests/common/workbook/fixtures/$f" "$ROOT/fuzz/corpus-workbook/"
done
printf '\011\010\010\000\000\000\020\000\000\000\000\000\004\002\012\000\000\000\000\000\000\000\002\000ab~\002\012\000\001\000\000\000\000\000\016\000\000\000\012\000\000\000' \
    >"$ROOT/fuzz/corpus-workbook/stream.xls"
printf '\357\273\277\345\220\215,b\r\n"x,""y""",2\r\n' >"$ROOT/fuzz/corpus-workbook/list.csv"
echo "built $OUT/fuzz_workbook"
