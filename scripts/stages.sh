# The stages of a check, sourced by scripts/test.sh: each stage runs to its
# end whatever the others gave, stops at its own first failing command, and
# every stage's result is told at the end.
#
#   source scripts/stages.sh
#   run_stage "release build" release_stage
#   run_stage "sanitizer build" sanitizer_stage
#   skip_stage "format" "ARBRIX_FORMAT_CHECK=0"
#   finish_stages    # the list of results; fails when any stage failed

stage_results=()
stages_failed=0

# run_stage NAME COMMAND [ARGS...]
run_stage() {
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS status
  # The stage in a subshell of its own with errexit, run as a plain command:
  # inside an `if` or an `||` bash would ignore errexit in the whole stage.
  set +e
  (set -e; "$@")
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    stage_results+=("passed  $name ($((SECONDS - start)) s)")
  else
    stage_results+=("FAILED  $name ($((SECONDS - start)) s, status $status)")
    stages_failed=1
  fi
}

# skip_stage NAME REASON: listed among the results, neither run nor failed.
skip_stage() {
  echo "== $1: skipped ($2)"
  stage_results+=("skipped $1 ($2)")
}

finish_stages() {
  echo "== results"
  local line
  for line in "${stage_results[@]}"; do echo "$line"; done
  if [ "$stages_failed" -ne 0 ]; then
    echo "== some stages FAILED"
    return 1
  fi
  echo "== all tests passed"
}
