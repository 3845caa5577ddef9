# What every script that drives the real program starts with; sourced first. It gives a scratch
# folder `work`, removed at the end together with the processes in `app` and `programs` (ids
# separated by spaces, set by the script), and `fail`, which says why, keeps the screen in
# `failure_shot` when that is set and a display is there, and prints what the programs wrote to
# the files in `program_logs` (by default $work/torvex.log).

work=$(mktemp -d)
app=""
programs=""
failure_shot=""
program_logs="$work/torvex.log"
cleanup() {
  for pid in $app $programs; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "$failure_shot" ] && [ -n "${DISPLAY:-}" ] &&
    import -window root "$failure_shot" 2>/dev/null && echo "screen saved in $failure_shot" >&2
  for log in $program_logs; do
    [ -f "$log" ] && sed "s|^|$(basename "$log" .log): |" "$log" >&2
  done
  exit 1
}
