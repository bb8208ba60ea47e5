# Railkeep: `make run` starts the program, `make test` builds and runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: deps configure build run test bench clean

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/Railkeep && ./RailkeepApp

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/ItemListBenchmark
	$(BUILD_DIR)/bench/ReportEngineBenchmark
	$(BUILD_DIR)/bench/FreeTextBenchmark
	$(BUILD_DIR)/bench/BackupBenchmark && RAILKEEP_KILL_LOOPS=100 QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tests/BackupKillTest

clean:
	rm -rf $(BUILD_DIR)
