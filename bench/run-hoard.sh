#!/usr/bin/env bash
# HOARD beside the tools a user would pick instead: adding 2,000 small files
# (ar q), listing them (tar t, ar t, unzip -l), adding and extracting a
# 256 MiB member (cp), removing the member in front of it (dd moving 256 MiB
# inside one file, as it is and flushed). Prints the medians, the ratios and
# HOARD's peak memory.
# The files are named in upper case as on DOS, and once more in lower case,
# which HOARD upper-cases and then finds without regard to case.
# Usage: bench/run-hoard.sh <bench build directory>
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
hoard="$build/bin/HOARD"
work=$(mktemp -d "${TMPDIR:-/tmp}/hoard-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "HOARD: preparing 2,000 small files and a 256 MiB file in $work"
mkdir small lower big out
head -c $((2000 * 700)) /dev/urandom >pool
(cd small && split -b 700 -a 4 --numeric-suffixes=1 --additional-suffix=.DAT ../pool F)
(cd lower && split -b 700 -a 4 --numeric-suffixes=1 --additional-suffix=.dat ../pool f)
rm pool
mapfile -t names < <(cd small && ls)
adds=$(printf ' +%s' "${names[@]}")
plain=$(printf ' %s' "${names[@]}")
lowadds=${adds,,}
lowplain=${plain,,}
head -c $((256 << 20)) /dev/urandom >big/BIG.DAT
echo "first" >big/SMALL.TXT
(cd small && "$hoard" "$work/small.lib" $adds >/dev/null && ar qS "$work/small.a" $plain 2>/dev/null &&
  tar cf "$work/small.tar" $plain && zip -q "$work/small.zip" $plain)
(cd big && "$hoard" "$work/big.lib" +BIG.DAT >/dev/null && "$hoard" "$work/front.lib" +SMALL.TXT +BIG.DAT >/dev/null)
cp front.lib dd.lib
skip=$((21 + 19 + $(stat -c %s big/SMALL.TXT)))

csv() { echo "$work/$1.csv"; }
median() { awk -F, -v name="$2" 'NR > 1 && $1 == name { print $4 }' "$(csv "$1")"; }
fast() { hyperfine -N --warmup 5 --min-runs 30 --style basic --export-csv "$(csv "$1")" "${@:2}" >/dev/null; }
slow() { hyperfine -N --warmup 1 --runs 10 --style basic --export-csv "$(csv "$1")" "${@:2}" >/dev/null; }

echo "HOARD: timing (hyperfine)"
(cd small &&
  fast add --prepare "rm -f $work/add.lib $work/add.a" \
    -n hoard "$hoard $work/add.lib$adds" -n ar "ar q $work/add.a$plain" -n arS "ar qS $work/add.a$plain")
(cd lower &&
  fast addlower --prepare "rm -f $work/add.lib $work/add.a" \
    -n hoard "$hoard $work/add.lib$lowadds" -n ar "ar q $work/add.a$lowplain" -n arS "ar qS $work/add.a$lowplain")
fast list -n hoard "$hoard $work/small.lib" -n tar "tar tf $work/small.tar" \
  -n ar "ar t $work/small.a" -n unzip "unzip -l $work/small.zip"
(cd big &&
  slow addbig --prepare "rm -f $work/addbig.lib $work/out/COPY.DAT" \
    -n hoard "$hoard $work/addbig.lib +BIG.DAT" -n cp "cp BIG.DAT $work/out/COPY.DAT")
(cd out &&
  slow extract --prepare "rm -f $work/out/BIG.DAT $work/out/COPY.DAT" \
    -n hoard "$hoard $work/big.lib *BIG.DAT" -n cp "cp $work/big/BIG.DAT $work/out/COPY.DAT")
# The copy made for each run is flushed first, so that its writing-back does
# not compete with the removal's own flush. HOARD's removal writes the library
# anew and flushes it before the rename; dd moves the bytes in place, once as
# it is and once flushed as well (conv=fdatasync), the fair peer of a removal
# that a power loss cannot spoil.
movedd="dd if=$work/dd.lib of=$work/dd.lib bs=1M iflag=skip_bytes oflag=seek_bytes skip=$skip seek=21 conv=notrunc"
slow remove --prepare "sh -c 'cp $work/front.lib $work/remove.lib && sync'" \
  -n hoard "$hoard $work/remove.lib -SMALL.TXT" \
  -n dd "$movedd status=none" -n ddsync "$movedd,fdatasync status=none"

ms() { awk -v s="$1" 'BEGIN { printf "%8.1f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%5.2f", a / b }'; }
row() {  # label, HOARD median, peer label, peer median, target
  printf '%-34s HOARD %s   %-22s %s   ratio %s  (target <= %s)\n' "$1" "$(ms "$2")" "$3" "$(ms "$4")" "$(ratio "$2" "$4")" "$5"
}
fastestlist=$(printf '%s\n' "$(median list tar)" "$(median list ar)" "$(median list unzip)" | sort -g | head -1)
echo
echo "HOARD beside its peers (medians)"
row "add 2,000 small files in one run" "$(median add hoard)" "ar q" "$(median add ar)" 1
row "" "$(median add hoard)" "ar qS (no symbol index)" "$(median add arS)" 1
row "add 2,000 lower-case files" "$(median addlower hoard)" "ar q" "$(median addlower ar)" 1
row "" "$(median addlower hoard)" "ar qS (no symbol index)" "$(median addlower arS)" 1
row "list 2,000 members" "$(median list hoard)" "fastest listing" "$fastestlist" 1
printf '%-34s        tar t %s   ar t %s   unzip -l %s\n' "" "$(ms "$(median list tar)")" "$(ms "$(median list ar)")" \
  "$(ms "$(median list unzip)")"
row "add a 256 MiB member" "$(median addbig hoard)" "cp" "$(median addbig cp)" 1.1
row "extract a 256 MiB member" "$(median extract hoard)" "cp" "$(median extract cp)" 1.1
row "remove the member before 256 MiB" "$(median remove hoard)" "dd (bs=1M)" "$(median remove dd)" 1.5
row "" "$(median remove hoard)" "dd (bs=1M, fdatasync)" "$(median remove ddsync)" 1.5

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
echo
echo "HOARD peak memory (maximum resident set size, target < 8 MB)"
rm -f add.lib addbig.lib out/BIG.DAT
cp front.lib remove.lib
printf '  %-32s %6s KiB\n' "add 2,000 small files" "$(cd small && peak "$hoard" "$work/add.lib" $adds)"
printf '  %-32s %6s KiB\n' "list 2,000 members" "$(peak "$hoard" "$work/small.lib")"
printf '  %-32s %6s KiB\n' "add a 256 MiB member" "$(cd big && peak "$hoard" "$work/addbig.lib" +BIG.DAT)"
printf '  %-32s %6s KiB\n' "extract a 256 MiB member" "$(cd out && peak "$hoard" "$work/big.lib" '*BIG.DAT')"
printf '  %-32s %6s KiB\n' "remove the member before 256 MiB" "$(peak "$hoard" "$work/remove.lib" -SMALL.TXT)"
