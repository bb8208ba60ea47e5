# Railkeep: `make run` starts the program, `make test` builds and runs every test,
# `make bench` runs the benchmarks.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Extra settings for a new build folder, e.g. -DRAILKEEP_WARNINGS_AS_ERRORS=ON.
CMAKE_FLAGS ?=
export CCACHE_BASEDIR := $(CURDIR)
# Fresh clones in other folders share the cache (debug info names the folder).
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build run test sanitize bench clean

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/Railkeep && ./RailkeepApp

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The platform, record and library suites under the address and
# undefined-behaviour sanitizers, in build-asan/. Programs run while building
# (the database maker, the registration step) are sanitized too; leaks of the
# toolkit at exit are not this project's.
sanitize: deps
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --preset asan-ubsan -j $(JOBS)

# Every benchmark in turn, headless, at its full size (bench/CMakeLists.txt).
bench: build
	@QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} cmake --build $(BUILD_DIR) --target run-benchmarks
	RAILKEEP_KILL_LOOPS=100 QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tests/BackupKillTest

clean:
	rm -rf $(BUILD_DIR)
