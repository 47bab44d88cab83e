# The fuzz build, shared by scripts/fuzz and scripts/test: the libFuzzer targets of fuzz/ (every
# fuzz/*_fuzz.cpp), built by clang with AddressSanitizer and UndefinedBehaviorSanitizer into
# build/fuzz, and run side by side, one process (one core) each.

# clang-14 is Debian 12's clang; libFuzzer and the sanitizer runtimes come in libclang-rt-14-dev.
fuzz_packages=(clang-14 libclang-rt-14-dev)
fuzz_dir="$repo_root/build/fuzz"

fuzz_target_names() {
    local source
    for source in "$repo_root"/fuzz/*_fuzz.cpp; do
        basename "$source" .cpp
    done
}

build_fuzz_targets() {
    cmake -S "$repo_root" -B "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++-14 -DQS_SANITIZE=fuzz >/dev/null || return 1
    cmake --build "$fuzz_dir" -j"$jobs" --target fuzz_targets || return 1
}

# Seed folders of a target besides its own in fuzz/corpus: the images target starts from every
# picture and icon of the tool too.
fuzz_extra_seeds() {
    case $1 in
    images_fuzz) echo "$repo_root/KVFwUpdate/res/artwork" ;;
    esac
}

# run_fuzz_targets SECONDS CORPUS_ROOT: runs every target for SECONDS on its seeds. New inputs
# go to CORPUS_ROOT/<target>, never into the repository. On the first finding the other targets are
# stopped and the finding is shown (its stack, and the input that reproduces it in hex); returns 1.
# Otherwise prints each target's executions and coverage and returns 0.
run_fuzz_targets() {
    local seconds=$1 corpus_root=$2
    local runs="$fuzz_dir/runs"
    rm -rf "$runs"
    local -A target_of=()
    local target pid
    for target in $(fuzz_target_names); do
        mkdir -p "$corpus_root/$target" "$runs/$target"
        # -timeout: an input that takes this long is a hang, and a finding.
        "$fuzz_dir/fuzz/$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
            -artifact_prefix="$runs/$target/" "$corpus_root/$target" "$repo_root/fuzz/corpus/$target" \
            $(fuzz_extra_seeds "$target") >"$runs/$target/log" 2>&1 &
        target_of[$!]=$target
    done

    local finding="" finished status
    while [ ${#target_of[@]} -gt 0 ]; do
        set +e
        wait -n -p finished "${!target_of[@]}"
        status=$?
        set -e
        target=${target_of[$finished]}
        unset "target_of[$finished]"
        if [ "$status" -ne 0 ] && [ -z "$finding" ]; then
            finding=$target
            for pid in "${!target_of[@]}"; do
                kill "$pid" 2>/dev/null || true
            done
        fi
    done

    if [ -n "$finding" ]; then
        echo "FINDING in $finding:"
        sed -n '/ERROR: \|invariant broken\|runtime error\|==[0-9]*==/,$p' "$runs/$finding/log" | head -n 80
        local input
        for input in "$runs/$finding"/crash-* "$runs/$finding"/leak-* "$runs/$finding"/timeout-* "$runs/$finding"/oom-*; do
            [ -e "$input" ] || continue
            echo "Reproducing input ($(stat -c %s "$input") bytes, kept at $input), in hex:"
            od -An -tx1 -v "$input"
            echo "Run it again with: $fuzz_dir/fuzz/$finding $input"
        done
        return 1
    fi
    for target in $(fuzz_target_names); do
        local executions coverage
        executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$runs/$target/log" | grep -o '[0-9]*$' || echo "?")
        coverage=$(grep -o 'cov: [0-9]*' "$runs/$target/log" | tail -n 1 | grep -o '[0-9]*$' || echo "?")
        echo "$target: $executions executions, coverage $coverage edges, $(ls "$corpus_root/$target" | wc -l) inputs in its corpus"
    done
}
