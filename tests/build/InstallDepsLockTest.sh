#!/usr/bin/env bash
# scripts/install-deps waits while another program holds the package
# manager's lock, says so, installs once the lock is free, and names the
# command to run again when it gives up. The lock is a scratch file held with
# flock; apt-get is a stand-in that records its calls; the one package asked
# for is one that is never installed.
#   InstallDepsLockTest.sh <install-deps> <scratch folder>
set -euo pipefail
script=$1
work=$2/install-deps-lock
rm -rf "$work"
mkdir -p "$work"
lock=$work/lock-frontend
: >"$lock"
calls=$work/apt-get.calls
cat >"$work/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$calls"
STUB
chmod +x "$work/apt-get"
export RAILKEEP_APT_LOCK_FILES=$lock RAILKEEP_APT_GET=$work/apt-get
export RAILKEEP_EXTRA_PACKAGES=railkeep-never-installed-package
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Waits, at most as long as ctest lets the test run, for a file to hold a text.
wait_for() {
  until grep -q "$2" "$1" 2>/dev/null; do sleep 0.1; done
}

# 1. The lock is held: the script waits and says so, and apt-get is not run
#    until the holder lets go; then it installs and succeeds.
mkfifo "$work/release"
flock "$lock" sh -c "echo held >'$work/holder'; read -r _ <'$work/release'" &
holder=$!
wait_for "$work/holder" held
"$script" >"$work/out1" 2>&1 &
deps=$!
wait_for "$work/out1" "Waiting for the package manager"
grep -q "$lock" "$work/out1" || fail "the waiting message does not name the lock: $(cat "$work/out1")"
[ ! -e "$calls" ] || fail "apt-get ran while the lock was held: $(cat "$calls")"
echo go >"$work/release"
wait "$holder"
wait "$deps" || fail "install-deps failed once the lock was free: $(cat "$work/out1")"
grep -q "install -y -qq .*railkeep-never-installed-package" "$calls" || fail "apt-get install was not run: $(cat "$calls")"
grep -q -- "-o DPkg::Lock::Timeout=" "$calls" || fail "apt-get was not told to wait on its lock: $(cat "$calls")"

# 2. The lock stays held past the time given: the script gives up, fails and
#    names the command to run again, without running apt-get.
rm -f "$calls"
flock "$lock" sh -c "echo held >'$work/holder2'; read -r _ <'$work/release'" &
holder=$!
wait_for "$work/holder2" held
status=0
RAILKEEP_APT_LOCK_TIMEOUT=1 "$script" >"$work/out2" 2>&1 || status=$?
echo go >"$work/release"
wait "$holder"
[ "$status" -ne 0 ] || fail "install-deps succeeded while the lock stayed held"
grep -q "still busy" "$work/out2" || fail "no word that the package manager stayed busy: $(cat "$work/out2")"
grep -q "install-deps' (or the make command you ran) again" "$work/out2" || fail "the command to run again is not named: $(cat "$work/out2")"
[ ! -e "$calls" ] || fail "apt-get ran although the lock stayed held"

# 3. apt-get itself fails (the network is down, or another program took the
#    lock after the look): the failure is told with the command to run again.
printf '#!/bin/sh\necho "E: Could not get lock /var/lib/dpkg/lock-frontend" >&2\nexit 100\n' >"$work/apt-get"
status=0
"$script" >"$work/out3" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "install-deps succeeded though apt-get failed"
grep -q "again" "$work/out3" || fail "no command to run again after apt-get failed: $(cat "$work/out3")"
echo "install-deps waits for the package manager's lock"
