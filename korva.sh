#!/usr/bin/env bash
# Set-up, build and run in one step on a Debian 12 machine.
#   bash korva.sh run [desk]   install what is missing, build, create a demo store, start the till (desk: the back office)
#   bash korva.sh test         install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libqt6opengl6-dev libqt6sql6-sqlite libsqlite3-dev qt6-serialport-dev qt6-charts-dev
  libxlsxwriter-dev libjpeg-dev libsodium-dev libbenchmark-dev
  fonts-wqy-microhei qt6-translations-l10n poppler-utils python3-openpyxl
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  [ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build --parallel
}

cmd="${1:-run}"
install_missing
build
case "$cmd" in
  run)
    [ -f build/bin/sydb.hdb ] || build/bin/korva-initdb --demo build/bin
    # The back office works on the same store as the tills.
    if [ "${2:-}" = "desk" ]; then exec build/bin/korvadesk; fi
    exec build/bin/korvatill
    ;;
  test)
    cd build
    set +e
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" | tee ctest-summary.log
    rc=${PIPESTATUS[0]}
    set -e
    # The reliability tests' figures (kills survived, sales per second, inputs tried).
    echo
    grep -hE "^QINFO.*(crash test|two tills|two-till|bad input|back office)" Testing/Temporary/LastTest.log 2>/dev/null \
      | sed -E 's/^QINFO *: [^ ]+ //' || true
    summary=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" ctest-summary.log | tail -n 1)
    if [ -n "$summary" ]; then
      failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
      total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$summary")
      echo "ctest: $((total - failed)) passed, $failed failed"
    fi
    exit "$rc"
    ;;
  *)
    echo "usage: bash korva.sh run [desk] | bash korva.sh test" >&2
    exit 2
    ;;
esac
