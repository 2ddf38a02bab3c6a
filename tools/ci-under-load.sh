#!/usr/bin/env bash
# Runs .ci/run from fresh clones of one commit, each pinned to two cores of its own, while every core
# no run uses spins: how CI fares on a small, busy machine. Each clone is seen at one and the same path
# (a mount namespace per run binds it there), so that the compiler cache serves every run alike.
#   tools/ci-under-load.sh [RUNS] [COMMIT]     (as root; RUNS 3, COMMIT HEAD)
# Set BUSY=0 to leave the other cores idle, CORES_PER_RUN to give each run more cores, FIRST_CORE to
# start the runs' cores past those of another batch, and ORVANTA_LOAD_DIR to keep a batch's clones and
# logs apart (its path is part of what the compiler cache knows them by).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
commit=$(git -C "$repo" rev-parse "${2:-HEAD}")
perRun=${CORES_PER_RUN:-2}
firstCore=${FIRST_CORE:-0}
root=${ORVANTA_LOAD_DIR:-/tmp/orvanta-ci-load}
[ "$(id -u)" -eq 0 ] || { echo "needs root, for the mount namespaces" >&2; exit 2; }
cores=$(nproc --all)
(( firstCore + runs * perRun <= cores )) || { echo "$runs runs of $perRun cores need more than $cores cores" >&2; exit 2; }
mkdir -p "$root/clone"
spinners=()
stopSpinners() { [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null || true; }
trap stopSpinners EXIT
if [ "${BUSY:-1}" != 0 ]; then
    for ((c = 0; c < cores; c++)); do
        (( c >= firstCore && c < firstCore + runs * perRun )) && continue
        taskset -c "$c" sh -c 'while :; do :; done' &
        spinners+=($!)
    done
fi
pids=()
for ((i = 1; i <= runs; i++)); do
    dir=$root/run-$i
    rm -rf "$dir"
    git clone -q "$repo" "$dir"
    git -C "$dir" checkout -q "$commit"
    first=$(( firstCore + (i - 1) * perRun ))
    coreSet=$(seq -s, "$first" $((first + perRun - 1)))
    (
        start=$(date +%s)
        status=0
        unshare -m --propagation private sh -c \
            'mount --bind "$1" "$2" && cd "$2" && exec taskset -c "$3" env CI=true bash .ci/run' \
            sh "$dir" "$root/clone" "$coreSet" </dev/null >"$root/run-$i.log" 2>&1 || status=$?
        echo "run $i on cores $coreSet: status $status, $(( $(date +%s) - start )) s" >"$root/run-$i.result"
    ) &
    pids+=($!)
done

for p in "${pids[@]}"; do wait "$p"; done
cat "$root"/run-*.result
for ((i = 1; i <= runs; i++)); do
    sed -n "s/^== /run $i: /p" "$root/run-$i.log"
done
! grep -l 'status [1-9]' "$root"/run-*.result
