# Railkeep: `make run` starts the program, `make test` builds and runs every test,
# `make bench` runs the benchmarks, `make install` installs it for the current
# user (PREFIX= chooses another prefix) and `make uninstall` removes it again,
# `make package` makes a Debian package.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Extra settings for the build folder, e.g. -DRAILKEEP_WARNINGS_AS_ERRORS=ON
# (CI gives that one with BUILD_DIR=build-werror, a folder of its own).
CMAKE_FLAGS ?=
# What configure applies: the defaults, then CMAKE_FLAGS (a later -D wins).
# A build folder configured with other settings is configured again, so that
# the settings given are the ones that hold and no earlier ones stay behind.
CONFIGURE_SETTINGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAILKEEP_WARNINGS_AS_ERRORS=OFF $(CMAKE_FLAGS)
export CCACHE_BASEDIR := $(CURDIR)
# Fresh clones in other folders share the cache (debug info names the folder).
export CCACHE_NOHASHDIR := 1

# Where `make install` puts Railkeep: the user's own prefix, where the desktop
# finds its menu entries without root.
PREFIX ?= $(HOME)/.local

.PHONY: deps configure build programs run test install uninstall package sanitize sanitize-threads bench clean

deps:
	@scripts/install-deps

# cmake runs when the folder has no build yet or was last configured with
# other settings (build/.railkeep-settings holds the last ones applied).
configure: deps
	@settings='$(CONFIGURE_SETTINGS)'; applied="$(BUILD_DIR)/.railkeep-settings"; \
	if [ ! -f $(BUILD_DIR)/build.ninja ] || [ "$$(cat "$$applied" 2>/dev/null)" != "$$settings" ]; then \
		rm -f "$$applied"; \
		cmake -S . -B $(BUILD_DIR) -G Ninja $(CONFIGURE_SETTINGS) && printf '%s\n' "$$settings" > "$$applied"; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the programs need to run and be installed: no tests, no benchmarks.
programs: configure
	@echo "Building the programs in $(BUILD_DIR)/ with $(JOBS) jobs: ninja counts the steps as [done/all];" \
	      "a first build takes minutes (README, The two commands), later ones seconds."
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target RailkeepPrograms

# The build's programs, with the collector's catalogue in the data folder
# (~/.local/share/Railkeep), which make clean and a rebuild never touch.
run: programs
	cd $(BUILD_DIR)/Railkeep && ./RailkeepApp

install: programs
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"
	@if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$(PREFIX)/share/applications" || true; fi

# Removes what `make install` wrote under PREFIX, from the record the install
# keeps there (lib/railkeep/install-manifest.txt): no build folder is needed,
# and the catalogue in the data folder stays.
uninstall:
	cmake -DPREFIX="$(PREFIX)" -P cmake/RailkeepUninstall.cmake
	@if command -v update-desktop-database >/dev/null && [ -d "$(PREFIX)/share/applications" ]; then update-desktop-database -q "$(PREFIX)/share/applications" || true; fi

# build/railkeep_<version>_<arch>.deb, stripped, and beside it
# build/railkeep-dbgsym_<version>_<arch>.ddeb with the debug information.
package: programs
	cd $(BUILD_DIR) && cpack -G DEB

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The platform, record and library suites under the address and
# undefined-behaviour sanitizers, in build-asan/, with the leak check on
# (tests/sanitizers/lsan.supp names the toolkit's own leaks, each with its
# cause). Programs run while building (the database maker, the registration
# step) are sanitized too. The options are the test preset's.
sanitize: deps
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	ctest --preset asan-ubsan -j $(JOBS)

# The suites that start threads (the backup and restore jobs, the kill tests,
# the start) under the thread sanitizer, in build-tsan/
# (tests/sanitizers/tsan.supp names what it may not report, each with its
# cause). The build, whose programs run while it builds, and the tests run
# with the address space unrandomised where setarch can ask for it: some
# kernels randomise it more widely than the sanitizer's fixed layout allows.
NO_ASLR = $(shell arch=$$(uname -m); setarch "$$arch" -R true 2>/dev/null && echo setarch "$$arch" -R)
sanitize-threads: deps
	cmake --preset tsan >/dev/null
	$(NO_ASLR) cmake --build --preset tsan -j $(JOBS)
	$(NO_ASLR) ctest --preset tsan -j $(JOBS)

# Every benchmark in turn, headless, at its full size (bench/CMakeLists.txt).
bench: build
	@QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} cmake --build $(BUILD_DIR) --target run-benchmarks
	RAILKEEP_KILL_LOOPS=100 QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tests/BackupKillTest

clean:
	rm -rf $(BUILD_DIR)
