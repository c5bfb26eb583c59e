#!/usr/bin/env bash
# Says which test cases were skipped and why, from the results that the
# test programs wrote into RESULTS (GTEST_OUTPUT, one file an entry) and
# CTest's log there (ctest.log). A case that one entry skips and another runs (the
# accessibility cases, skipped without a bridge) counts as run.
# Usage: skipped.sh RESULTS
set -euo pipefail
results=$1

shopt -s nullglob
xml=("$results"/*.xml)
cases=$( ((${#xml[@]})) && cat "${xml[@]}" | awk '
    function attribute(line, key,    found) {
        if (!match(line, key "=\"[^\"]*\""))
            return ""
        found = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
        return found
    }
    /<testcase / {
        current = attribute($0, "classname") "." attribute($0, "name")
        if (attribute($0, "result") == "skipped") {
            if (!(current in ran))
                skipped[current] = 1
        } else {
            ran[current] = 1
            delete skipped[current]
        }
        next
    }
    /<skipped message=/ {
        reason = attribute($0, "message")
        sub(/(&#x0A;)+$/, "", reason) # newer googletest ends the message with a line end
        sub(/^.*&#x0A;/, "", reason)
        gsub(/&apos;/, "\047", reason)
        gsub(/&quot;/, "\"", reason)
        gsub(/&lt;/, "<", reason)
        gsub(/&gt;/, ">", reason)
        gsub(/&amp;/, "\\&", reason)
        if (reason == "")
            reason = "no reason given"
        why[current] = reason
    }
    END {
        for (c in skipped)
            print why[c] "\t" c
    }' | sort || true)
entries=$(grep -E '\*\*\*Skipped|Not Run' "$results/ctest.log" 2>/dev/null | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*/\1/' | sort -u || true)

count=0
[ -n "$cases" ] && count=$(printf '%s\n' "$cases" | wc -l)
entry_count=0
[ -n "$entries" ] && entry_count=$(printf '%s\n' "$entries" | wc -l)
if [ "$count" -eq 0 ] && [ "$entry_count" -eq 0 ]; then
    echo "Skipped: none."
    exit 0
fi
plural() { if [ "$1" -eq 1 ]; then echo "$1 $2"; else echo "$1 $3"; fi; }
echo "Skipped: $(plural "$count" "test case" "test cases"), $(plural "$entry_count" "test entry" "test entries")."
if [ "$count" -gt 0 ]; then
    printf '%s\n' "$cases" | awk -F '\t' '
        $1 != last { if (NR > 1) print line; line = "  " $1 ": " $2; last = $1; next }
        { line = line ", " $2 }
        END { print line }'
fi
if [ "$entry_count" -gt 0 ]; then
    for e in $entries; do
        echo "  the whole entry $e (its output above says why)"
    done
fi
