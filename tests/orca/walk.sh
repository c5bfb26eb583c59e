#!/bin/bash
# What a blind user hears: the program driven by the keyboard alone through
# every window, with Orca listening (run under tests/support/with-orca.sh).
# Each step checks the words that matter in what Orca said after it, never
# Orca's own phrasing, which changes between its versions.
#
#   walk.sh PROGRAM
set -u
program=$1
log=$ORVO_ORCA_LOG
failures=0

tree=$(mktemp -d "$ORVO_ORCA_DIR/tree-XXXXXX")
printf 'hi\n' >"$tree/readme.txt"
mkdir "$tree/beta"
printf 'abc\n' >"$tree/beta/x.txt"
export XDG_CONFIG_HOME="$ORVO_ORCA_DIR/config" XDG_DATA_HOME="$ORVO_ORCA_DIR/data"

said=
# step NAME KEY... : presses the keys (sleep:S waits), then keeps what Orca said.
step() {
    local name=$1 mark
    shift
    mark=$(wc -l <"$log")
    for key in "$@"; do
        if [[ $key == sleep:* ]]; then sleep "${key#sleep:}"; else xdotool key --delay 150 "$key"; fi
    done
    sleep 1.5
    said=$(tail -n +"$mark" "$log" | grep -a "SPEECH OUTPUT" | sed "s/.*SPEECH OUTPUT: //")
    current=$name
}
# heard WORDS... : each was said after the last step.
heard() {
    local word
    for word in "$@"; do
        if ! grep -qiF -- "$word" <<<"$said"; then
            echo "FAILED: $current: \"$word\" not heard; Orca said:"
            sed 's/^/    /' <<<"$said"
            failures=$((failures + 1))
            return
        fi
    done
    echo "ok: $current"; [ -n "${ORVO_WALK_VERBOSE:-}" ] && sed "s/^/    /" <<<"$said"
}
# not_heard WORD : it was not said after the last step.
not_heard() {
    if grep -qiF -- "$1" <<<"$said"; then
        echo "FAILED: $current: \"$1\" heard; Orca said:"
        sed 's/^/    /' <<<"$said"
        failures=$((failures + 1))
    else
        echo "ok: $current (not \"$1\")"
    fi
}
# heard_like PATTERN : something matching the extended expression was said.
heard_like() {
    if grep -qiE -- "$1" <<<"$said"; then
        echo "ok: $current ($1)"
    else
        echo "FAILED: $current: nothing like \"$1\" heard; Orca said:"
        sed 's/^/    /' <<<"$said"
        failures=$((failures + 1))
    fi
}

cd "$tree" || exit 1
mark=$(wc -l <"$log")
"$program" >"$ORVO_ORCA_DIR/program.out" 2>&1 &
for _ in $(seq 100); do
    tail -n +"$mark" "$log" | grep -aq "SPEECH OUTPUT.*Drive" && break
    sleep 0.1
done
said=$(tail -n +"$mark" "$log" | grep -a "SPEECH OUTPUT")
current="start: the window, and the drive selector with its drive"
heard "Orvo 97" "Drive"
heard_like "[c-z]: /"

step "Tab with the game off: the focus stays on the selector" Tab
not_heard "List"
# To a drive beside the tree's and back: the rest of the walk stays in the tree.
step "Up on the selector: the drive before, then its figures" Up
back=Down
if [ -z "$said" ]; then
    step "Down on the selector: the drive after, then its figures" Down
    back=Up
fi
if [ -z "$said" ]; then
    echo "skipped: the drive selector's change (one drive here)"
else
    heard_like "[c-z]: /.*Free Mb"
    step "and back to the tree's drive" "$back"
fi
step "Memory > GDI: the status line" F10 Down Down Down Down Down Return
heard "Free GDI Resources"
step "Disk > Kilobytes: the status line" F10 Right Down Down Return
heard "Kb Free"
step "Orca's status bar command reads the status line" KP_Insert+KP_Enter KP_Insert+KP_Enter
heard "Kb Free"
step "flat review: each gauge with its caption" KP_Subtract KP_Home KP_Prior KP_Prior
heard "Memory" "%"
heard_like "Drive [C-Z] [0-9]+%"
step "leaving flat review" KP_Subtract

step "Options > Craps Game, then Tab: a die says its face" F10 Right Right Down Down Down Return Tab
heard_like "First die [1-6]"
step "Space: a roll says the faces" space
heard " and "
step "back to the drive selector" shift+Tab

step "Disk > File Search: the mask with its instruction" F10 Right Down Down Down Down Down Return sleep:1
heard "File mask" "file mask for example"
step "a search: its result, and the focus on the files found" asterisk period t x t Return sleep:1
heard "2 files found" "Total space" ".txt"
step "Right: the cell with its column" Right
heard "Size"
step "closing File Search" alt+F4 sleep:1

step "Disk > Directory Search: the folder's totals" F10 Right Down Down Down Down Return sleep:1.5
heard "Directory" "1 Files"
step "Display > Files, then Tab: the file list at its row" F10 Right Down Return Tab
heard "readme.txt"
step "Delete on the row: the question" Delete sleep:1
heard "trash"
step "No: the result, and the focus back on the row" n sleep:1
heard "Unable to delete file readme.txt" "readme.txt"
step "Display > Directories, then Tab: the folders" F10 Right Return Tab
heard "Folders"
step "Down and Enter on a folder: its name and totals" Down Return sleep:1
heard "beta" "Files"
step "closing Directory Search" Escape sleep:1

step "Memory > Whats Running: the panels" F10 Down Return sleep:1.5
heard "tasks"
step "closing the Memory Screen" Escape sleep:1

step "Disk > All Disks: each drive's gauge" F10 Right Return sleep:1.5
heard_like "Drive [C-Z] [0-9]+%"
step "closing All Disks" Escape sleep:1

step "F1: the help" F1 sleep:1.5
heard "Help"
step "Down in the help: a line, not the whole document" Down
heard "memory"
if [ "$(wc -c <<<"$said")" -gt 1000 ]; then
    echo "FAILED: a line of the help was over 1,000 characters"
    failures=$((failures + 1))
fi

kill %1 2>/dev/null
echo "$failures failed"
[ "$failures" -eq 0 ]
