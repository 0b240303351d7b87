#!/usr/bin/env bash
# fuzz_coverage_diff.sh <target before> <corpus before> <target after> <corpus after> [<functions>]
# What two builds of a libFuzzer target reach over their corpora (-runs=0,
# libFuzzer's -print_coverage=1): the covered edges per function, with line
# numbers and build folders dropped so that moved code compares equal; then
# the edges lost and gained per source folder and the functions that lost
# most (20 unless told). Code run before the first input (in
# LLVMFuzzerInitialize) is not counted by libFuzzer.
set -euo pipefail
[[ $# -ge 4 ]] || { sed -n '2,8p' "$0"; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/glyphtide-fuzz-cov-XXXXXX")
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$1" -runs=0 -print_coverage=1 "$2" > "$work/before" 2>&1 || true
"$3" -runs=0 -print_coverage=1 "$4" > "$work/after" 2>&1 || true
python3 - "$work/before" "$work/after" "${5:-20}" << 'EOF'
import re, sys

def covered(path):
    edges = {}
    for line in open(path, errors="replace"):
        m = re.search(r"COVERED_FUNC: hits: \d+ edges: (\d+)/\d+ (.*?)(?: (\S+):\d+)?$", line.strip())
        if m:
            source = re.sub(r"^.*?/build-[^/]*/\.\./", "", m.group(3) or "")
            key = (m.group(2), source)
            edges[key] = edges.get(key, 0) + int(m.group(1))
    return edges

def folder(source):
    return source.split("/")[0] if source and not source.startswith("/") else "(system)"

before, after = covered(sys.argv[1]), covered(sys.argv[2])
keys = set(before) | set(after)
lost = sorted(((before.get(k, 0) - after.get(k, 0), k) for k in keys if before.get(k, 0) > after.get(k, 0)), reverse=True)
gained = sorted(((after.get(k, 0) - before.get(k, 0), k) for k in keys if after.get(k, 0) > before.get(k, 0)), reverse=True)
print("edges before %d, after %d" % (sum(before.values()), sum(after.values())))
for title, items in (("lost", lost), ("gained", gained)):
    folders = {}
    for count, (_, source) in items:
        folders[folder(source)] = folders.get(folder(source), 0) + count
    print("%s %d: %s" % (title, sum(c for c, _ in items),
                         ", ".join("%s %d" % f for f in sorted(folders.items(), key=lambda f: -f[1]))))
for count, (name, source) in lost[:int(sys.argv[3])]:
    print("  -%d %s %s" % (count, re.sub(r"\(.*\)", "()", name)[:100], source))
EOF
