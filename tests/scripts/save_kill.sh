#!/usr/bin/env bash
# Kills a process that keeps changing the player record (through the real record and SQLite
# store) with SIGKILL at random moments. After each kill the store must open, pass SQLite's
# integrity check and hold every change whose save had returned before the kill.
# Usage: save_kill.sh BUILD_DIR [TRIALS]   (default 200)
set -u
build=${1:?build dir}
trials=${2:-${SAVE_KILL_TRIALS:-200}}
exe=$build/tools/pondrix-save-stress/pondrix-save-stress
[ -x "$exe" ] || { echo "FAIL: $exe is not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
log=$work/acks.log
: >"$log"

# One batch of trials against a fresh data folder. Sets losses, acked, in_flight, fresh, steps.
trials_of() {
  local count=$1 run_flags=$2 t pid result
  rm -rf "$data"
  : >"$log"
  losses=0 acked=0 in_flight=0 fresh=0 steps=0
  for ((t = 1; t <= count; t++)); do
    # Emptied here, not by the worker's redirections: a kill that lands in the forked shell
    # before those run leaves the files as the previous trial wrote them, and that worker's
    # lines (from another batch's data folder, after a batch change) would be taken for this
    # one's.
    : >"$work/trial.out"
    : >"$work/stderr"
    # shellcheck disable=SC2086
    "$exe" run --data-dir "$data" $run_flags >"$work/trial.out" 2>"$work/stderr" &
    pid=$!
    # Anywhere from before the process has started to dozens of saves in. Most kills are timed
    # from the first acknowledged save, so a slow start (a sanitizer build, a loaded machine)
    # cannot leave every trial killed before its first save; the rest are timed from the start.
    case $((RANDOM % 8)) in
      0) ;;
      1) sleep "0.$(printf '%03d' $((RANDOM % 60)))" ;;
      *)
        for ((w = 0; w < 1000; w++)); do
          [ -s "$work/trial.out" ] && break
          sleep 0.01
        done
        sleep "0.$(printf '%03d' $((RANDOM % 60)))"
        ;;
    esac
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    steps=$((steps + $(grep -c '^ack ' "$work/trial.out")))
    # A kill may cut the last line short; the next run starts on a line of its own.
    cat "$work/trial.out" >>"$log"
    echo >>"$log"
    result=$("$exe" check --data-dir "$data" "$log")
    case $result in
      "ok acked") acked=$((acked + 1)) ;;
      "ok in-flight") in_flight=$((in_flight + 1)) ;;
      "ok new") fresh=$((fresh + 1)) ;;
      *)
        losses=$((losses + 1))
        [ -z "$run_flags" ] && { echo "trial $t: $result"; cat "$work/stderr"; }
        ;;
    esac
    # Only the last acknowledged state and what followed it matter from here on.
    awk '{ l[NR] = $0 } /^(ack|loaded) .*}$/ { last = NR }
         END { for (i = last ? last : 1; i <= NR; i++) print l[i] }' "$log" >"$log.tail"
    mv "$log.tail" "$log"
  done
}

fail=0
# The check itself must catch a process that acknowledges a change before saving it.
# On a loaded machine a batch can end before the faulty process got far enough to lose
# anything, so try a few batches before calling the check blind.
for batch in 1 2 3 4 5 6 7 8 9 10; do
  trials_of 20 --ack-before-save
  ((losses > 0)) && break
done
if ((losses == 0)); then
  echo "FAIL: the check found no loss in a process that acknowledges before saving"
  fail=1
else
  echo "ok: the check catches early acknowledgements ($losses of 20 trials, batch $batch)"
fi

trials_of "$trials" ""
echo "save-kill: $trials trials, $steps acknowledged changes, $losses losses ($acked at the" \
  "last acknowledged save, $in_flight with a save committed but not yet acknowledged," \
  "$fresh before the first save)"
((losses == 0)) || fail=1
if ((steps == 0)); then
  echo "FAIL: no save was acknowledged in $trials trials, so nothing was checked"
  fail=1
fi
exit $fail
