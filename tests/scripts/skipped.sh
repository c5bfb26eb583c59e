#!/usr/bin/env bash
# scripts/skipped.sh on results written as the test programs and CTest
# write them: a case skipped everywhere is named with its reason, grouped
# by reason; one that another entry ran is not; a whole entry skipped is
# named; and with nothing skipped it says so.
# Usage: skipped.sh PROJECT_DIR
set -euo pipefail
script="$1/scripts/skipped.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
case_xml() { # classname name result [reason]
    if [ "$3" = skipped ]; then
        printf '    <testcase name="%s" file="t.cpp" line="1" status="run" result="skipped" time="0" classname="%s">\n      <skipped message="t.cpp:2&#x0A;%s"><![CDATA[t.cpp:2\n%s]]></skipped>\n    </testcase>\n' "$2" "$1" "$4" "$4"
    else
        printf '    <testcase name="%s" file="t.cpp" line="1" status="run" result="completed" time="0" classname="%s" />\n' "$2" "$1"
    fi
}
{
    echo '<testsuites><testsuite name="A">'
    case_xml Bridge Announces skipped "no accessibility bridge on this platform"
    case_xml Trash Planted skipped "needs root"
    case_xml Gnome OtherUser skipped "needs root&#x0A;" # as googletest 1.15 writes it
    case_xml Bus Pid skipped "this bus tells a connection&apos;s PID only &amp; not its process"
    case_xml Plain Runs completed
    echo '</testsuite></testsuites>'
} >"$dir/test_ui.xml"
{
    echo '<testsuites><testsuite name="A">'
    case_xml Bridge Announces completed
    echo '</testsuite></testsuites>'
} >"$dir/test_ui_1.xml"
printf ' 1/3 Test  #1: ui ...........   Passed    1.00 sec\n19/19 Test #19: orca .............................***Skipped   0.50 sec\n' >"$dir/ctest.log"
expected="Skipped: 3 test cases, 1 test entry.
  needs root: Gnome.OtherUser, Trash.Planted
  this bus tells a connection's PID only & not its process: Bus.Pid
  the whole entry orca (its output above says why)"
got=$(bash "$script" "$dir")
if [ "$got" != "$expected" ]; then
    printf 'Said:\n%s\nnot:\n%s\n' "$got" "$expected" >&2
    exit 1
fi
rm "$dir"/*
printf ' 1/1 Test  #1: ui ...........   Passed    1.00 sec\n' >"$dir/ctest.log"
got=$(bash "$script" "$dir")
[ "$got" = "Skipped: none." ] || { echo "Said: $got" >&2; exit 1; }
echo "The skipped cases are told as they were"
