#!/usr/bin/env bash
# Builds everything and runs the whole test suite: first on the embedded file, then the tests
# that touch the host database again on a private PostgreSQL server (scripts/pgserver.sh),
# which is stopped at the end, also when a test fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/bootstrap.sh"
cd "$top/build"
ctest --output-on-failure -j2 -LE server "$@"

# The test executables that run on both engines, and the reliability suites' server rows (many
# writers at once, programs killed at random moments).
server_tests=(tst_common tst_hostprograms tst_declsetup tst_declaration tst_declcheck tst_declsummary tst_kovaris
    tst_e2e tst_import tst_declimport tst_shell tst_detail tst_selectionpaste tst_reports
    tst_reliability_server tst_reliability_killed_server)
# shellcheck source=pgserver.sh
source "$top/scripts/pgserver.sh"
trap pgserver_stop EXIT
pgserver_start
echo "=== the same tests on the server ($DECL_TEST_DB)"
pattern="^($(IFS='|'; echo "${server_tests[*]}"))\$"
ctest --output-on-failure -j2 -R "$pattern" "$@"
