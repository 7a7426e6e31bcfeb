#!/usr/bin/env bash
# Builds the score-message fuzzer (the score server's reading of a query
# value) with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
# Not part of the normal build or CI.
#   bash fuzz/scores_build.sh [out-dir]        (default: ./build-fuzz)
# then e.g.
#   ./build-fuzz/scores_decode_fuzz -dict=fuzz/scores.dict -max_len=2048 \
#       -max_total_time=600 build-fuzz/scores_corpus
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$here/build-fuzz}" && cd "${1:-$here/build-fuzz}" && pwd)
mkdir -p "$out/scores_corpus"
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"

clang++ -std=c++17 $flags -fsanitize=fuzzer -I"$here/src" "$here/fuzz/scores_decode_fuzz.cpp" \
  "$here/src/scoremsg/score_message.cpp" -o "$out/scores_decode_fuzz"
echo "built $out/scores_decode_fuzz"
