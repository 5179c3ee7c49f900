# shellcheck shell=bash
# Sourced by scripts/test: runs its stages, some side by side, and keeps what each reports.
#
# A stage is a function run in a subshell of its own, with `set -e` as the script has it: a
# command that fails where nothing expected it ends that stage alone, which the summary then
# names as failed, and the other stages go on. Its output goes to its log and is shown when
# the stage has been awaited. Inside a stage, `report` adds a line to the summary, `fail` adds
# one and marks the stage failed, `count_tests` adds passed and failed tests to the totals,
# `timed` runs one step and notes its time, and `mark`/`await_mark` let a stage wait for a step
# of another (a build the tests need).

STAGE_DIR="$(mktemp -d)"
declare -A stage_pid=() stage_started=()
stages=()

report() {
    printf '%s\n' "$*" >>"$STAGE_DIR/$STAGE.summary"
}

fail() {
    report "$@"
    : >"$STAGE_DIR/$STAGE.failed"
}

count_tests() {
    printf '%s %s\n' "$1" "$2" >>"$STAGE_DIR/counts"
}

# Runs a step, the rest of the arguments, and notes how long it took; returns its status.
timed() {
    local started=$SECONDS code=0
    "$@" || code=$?
    printf '%s: %s s\n' "$*" "$((SECONDS - started))" >>"$STAGE_DIR/times"
    return "$code"
}

# Says that step $1 ended, well ($2 = ok) or not.
mark() {
    printf '%s\n' "$2" >"$STAGE_DIR/$1.mark"
}

# Waits until step $1 has ended; succeeds when it ended well.
await_mark() {
    while [[ ! -f "$STAGE_DIR/$1.mark" ]]; do
        sleep 2
    done
    [[ "$(cat "$STAGE_DIR/$1.mark")" == ok ]]
}

# Starts stage $1: the function and arguments that follow, in the background. NICE=N runs it
# at that lower priority, for stages that compile beside stages that wait on processes.
start_stage() {
    local name="$1"
    shift
    stages+=("$name")
    echo "=== $name: started"
    (
        STAGE="$name"
        # Its own end, since a stage may be awaited long after it ended.
        trap 'echo "$SECONDS" >"$STAGE_DIR/$STAGE.ended"' EXIT
        if [[ -n "${NICE:-}" ]]; then
            renice -n "$NICE" -p "$BASHPID" >/dev/null
        fi
        "$@"
    ) >"$STAGE_DIR/$name.log" 2>&1 &
    stage_pid[$name]=$!
    stage_started[$name]=$SECONDS
}

# Waits for stage $1, shows its output and notes its time; a stage that ended on an error
# without saying so is reported failed here.
await_stage() {
    local name="$1" code=0
    wait "${stage_pid[$name]}" || code=$?
    local ended=$SECONDS
    if [[ -s "$STAGE_DIR/$name.ended" ]]; then
        ended="$(cat "$STAGE_DIR/$name.ended")"
    fi
    local took=$((ended - stage_started[$name]))
    echo "=== $name: ended after $took s, exit $code"
    cat "$STAGE_DIR/$name.log"
    printf 'stage %s: %s s\n' "$name" "$took" >>"$STAGE_DIR/times"
    if ((code != 0)) && [[ ! -f "$STAGE_DIR/$name.failed" ]]; then
        STAGE="$name" fail "$name: FAILED (stopped by an error, exit $code: its output above)"
    fi
}

# Runs stage $1 and waits for it.
run_stage() {
    start_stage "$@"
    await_stage "$1"
}

# Prints the times, the summary and the totals; fails when any stage failed.
finish_stages() {
    echo
    echo "=== Times"
    cat "$STAGE_DIR/times" 2>/dev/null || true
    echo "total: $SECONDS s"
    echo "=== Summary"
    local name passed=0 failed=0 ok=0 bad=0 status=0
    for name in "${stages[@]}"; do
        cat "$STAGE_DIR/$name.summary" 2>/dev/null || true
        if [[ -f "$STAGE_DIR/$name.failed" ]]; then
            status=1
        fi
    done
    if [[ -f "$STAGE_DIR/counts" ]]; then
        while read -r ok bad; do
            passed=$((passed + ok))
            failed=$((failed + bad))
        done <"$STAGE_DIR/counts"
    fi
    echo "$passed passed, $failed failed"
    if ((status != 0)); then
        echo "FAILED:" "$(cd "$STAGE_DIR" && find . -name '*.failed' -printf '%f\n' |
            sed 's/\.failed$//' | sort | paste -sd, -)"
    fi
    rm -rf "$STAGE_DIR"
    return "$status"
}
