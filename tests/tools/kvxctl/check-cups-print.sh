#!/usr/bin/env bash
# check-cups-print.sh KVXCTL: a bill printed with `bill print --printer` through a real
# spooler. A private cupsd (its own configuration, socket, spool and logs in a temporary
# folder) gets a PDF queue "kvxpdf"; the PDF that comes out must hold the bill's texts
# where the bill puts them (pdftotext -bbox, within 0.5 mm of the page the tool renders
# itself), and the bill counts as printed only once the spooler took the job: a queue
# that rejects jobs or is stopped leaves it unprinted, with the reason on stderr.
#
# The queue is cups-pdf when cupsd runs as root (the backend is root's only; its output
# folder is set in a per-queue configuration of its own), else a raw queue on a file:
# device, which would keep the PDF Qt hands over. Exit 77 (skipped) when cupsd cannot run
# or its queue writes no file.
set -uo pipefail
kvxctl=$1

skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  [ -f "${tmp:-}/log/error_log" ] && grep -E '^[EW] |Job [0-9]*\] .*(rror|fail|denied)' "$tmp/log/error_log" | tail -n 30
  exit 1
}

for tool in cupsd lpadmin lpstat cupsenable cupsdisable cupsaccept cupsreject pdftotext pdftoppm python3; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] \
    || skip "$tool is not installed (scripts/deps.sh installs cups and poppler-utils)"
done
export PATH=$PATH:/usr/sbin

tmp=$(mktemp -d /tmp/kvx-cups.XXXXXX)
chmod 755 "$tmp"
instance=kvxtest$$
instanceConf=/etc/cups/cups-pdf-$instance.conf
cupsdPid=
cleanup() {
  [ -n "$cupsdPid" ] && kill "$cupsdPid" 2>/dev/null && wait "$cupsdPid" 2>/dev/null
  rm -f "$instanceConf"
  [ -n "${KVX_CUPS_KEEP:-}" ] && echo "kept $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp"/{conf,spool,cache,state,log,temp,out,home}
chmod 755 "$tmp"/*
# The filters run as an unprivileged user and write their files here.
chmod 1777 "$tmp/temp"
socket=$tmp/cups.sock
cat >"$tmp/conf/cupsd.conf" <<EOF
Listen $socket
LogLevel debug
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
cat >"$tmp/conf/cups-files.conf" <<EOF
ServerRoot $tmp/conf
RequestRoot $tmp/spool
CacheDir $tmp/cache
StateDir $tmp/state
TempDir $tmp/temp
ErrorLog $tmp/log/error_log
AccessLog $tmp/log/access_log
PageLog $tmp/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice Yes
EOF
cupsd -f -c "$tmp/conf/cupsd.conf" -s "$tmp/conf/cups-files.conf" >"$tmp/log/cupsd.out" 2>&1 &
cupsdPid=$!
export CUPS_SERVER=$socket
for _ in $(seq 1 100); do
  lpstat -r >/dev/null 2>&1 && break
  kill -0 "$cupsdPid" 2>/dev/null \
    || skip "cupsd did not start: $(tail -n 3 "$tmp/log/cupsd.out" "$tmp/log/error_log" 2>/dev/null | tr '\n' ' ')"
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || skip "cupsd does not answer on $socket"

ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
if [ "$(id -u)" -eq 0 ] && [ -x /usr/lib/cups/backend/cups-pdf ] && [ -n "$ppd" ] \
  && [ -w /etc/cups ]; then
  route=cups-pdf
  printf 'Out %s\nLog %s\nGrp root\nAnonDirName %s\n' "$tmp/out" "$tmp/log" "$tmp/out" \
    >"$instanceConf"
  lpadmin -p kvxpdf -v "cups-pdf:/$instance" -P "$ppd" -E 2>"$tmp/log/lpadmin" \
    || fail "lpadmin: $(cat "$tmp/log/lpadmin")"
else
  route=file
  lpadmin -p kvxpdf -v "file://$tmp/out/job.pdf" -E 2>"$tmp/log/lpadmin" \
    || skip "no queue could be added: $(cat "$tmp/log/lpadmin")"
fi
echo "queue kvxpdf on the $route route"

home=$tmp/home/kvx
# The demo folder: the sample templates with a bill saved on each (its own PDFs are not
# what is tested here).
"$kvxctl" demo --home "$home" --out "$tmp/demo" >"$tmp/demo.out" 2>&1
table=t1
record=$("$kvxctl" bill list --home "$home" --table "$table" --state all 2>"$tmp/list.err" \
  | python3 -c 'import json, sys; rows = json.load(sys.stdin); print(rows[0]["ID"] if rows else "")')
[ -n "$record" ] || fail "no bill in $table of the demo folder: $(cat "$tmp/demo.out" "$tmp/list.err")"

printedIds() {
  "$kvxctl" bill list --home "$home" --table "$table" --state printed 2>/dev/null \
    | python3 -c 'import json, sys; [print(r.get("ID")) for r in json.load(sys.stdin)]'
}
wasPrinted() { printedIds | grep -qx "$record"; }
printBill() {
  "$kvxctl" bill print --home "$home" --table "$table" --record "$record" --printer kvxpdf \
    >"$tmp/print.out" 2>"$tmp/print.err"
}
jobsLeft() { lpstat -o kvxpdf 2>/dev/null | grep -c .; }

wasPrinted && fail "the demo's bill $record of $table starts printed"

# A queue that rejects jobs: nothing is taken, so nothing is marked.
cupsreject -r "closed for the test" kvxpdf
if printBill; then
  fail "bill print succeeded on a rejecting queue: $(cat "$tmp/print.out")"
fi
[ -s "$tmp/print.err" ] || fail "bill print said nothing about the rejecting queue"
echo "rejecting queue: $(head -n 1 "$tmp/print.err")"
wasPrinted && fail "the bill was marked printed on a rejecting queue"
cupsaccept kvxpdf

# A stopped queue would hold the job without printing it.
cupsdisable -r "stopped for the test" kvxpdf
if printBill; then
  fail "bill print succeeded on a stopped queue: $(cat "$tmp/print.out")"
fi
[ -s "$tmp/print.err" ] || fail "bill print said nothing about the stopped queue"
echo "stopped queue: $(head -n 1 "$tmp/print.err")"
wasPrinted && fail "the bill was marked printed on a stopped queue"
[ "$(jobsLeft)" -eq 0 ] || fail "a job was queued on the stopped queue"
cupsenable kvxpdf

printBill || fail "bill print: $(cat "$tmp/print.err")"
for _ in $(seq 1 300); do
  [ "$(jobsLeft)" -eq 0 ] && break
  sleep 0.1
done
[ "$(jobsLeft)" -eq 0 ] || fail "the job did not finish: $(lpstat -l -o kvxpdf)"
pdf=
for _ in $(seq 1 100); do
  pdf=$(ls -t "$tmp"/out/*.pdf 2>/dev/null | head -n 1)
  [ -n "$pdf" ] && [ -s "$pdf" ] && break
  sleep 0.1
done
if [ -z "$pdf" ] && [ "$route" = file ]; then
  # Seen with an unprivileged cupsd: the raw job completes and the file stays unwritten.
  skip "the file: device of a cupsd without root wrote no file (the refusals above were checked)"
fi
[ -n "$pdf" ] || fail "no PDF came out of the queue"
wasPrinted || fail "the bill is not marked printed after the job was taken"

# Where the texts should be: the same bill rendered by the tool itself, without spooler.
"$kvxctl" bill render --home "$home" --table "$table" --record "$record" --pdf "$tmp/direct.pdf" \
  >/dev/null 2>"$tmp/render.err" || fail "bill render: $(cat "$tmp/render.err")"
"$kvxctl" bill render --home "$home" --table "$table" --record "$record" --objects \
  >"$tmp/objects.json" 2>"$tmp/render.err" || fail "bill render --objects: $(cat "$tmp/render.err")"
pdftotext -bbox "$tmp/direct.pdf" "$tmp/direct.html" || fail "pdftotext on the direct page"
pdftotext -bbox "$pdf" "$tmp/spooled.html" 2>/dev/null || fail "pdftotext on the spooled PDF"

# Both pages as pictures, for where the ink of each text lies.
pdftoppm -r 300 -gray -singlefile "$tmp/direct.pdf" "$tmp/direct" 2>/dev/null || fail "pdftoppm on the direct page"
pdftoppm -r 300 -gray -singlefile "$pdf" "$tmp/spooled" 2>/dev/null || fail "pdftoppm on the spooled PDF"
python3 "$(dirname "$0")/cups-positions.py" "$tmp" "$route" || fail "texts off their positions"
echo "ok: printed through cupsd ($route)"
