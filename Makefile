# Quorvell's front door. `make run` and `make test` do all set-up on a fresh Debian 12 machine.

BUILD_DIR  ?= build
TEST_DIR   ?= build/asan
TSAN_DIR   ?= build/tsan
GENERATOR  := -G Ninja
JOBS       ?= $(shell nproc)

.PHONY: all setup build web native test bench run dev-daemon clean

all: build

setup:
	@tools/setup.sh

# The page is built first: the shell embeds web/dist as its asset table.
web:
	@if [ -f web/package.json ]; then cd web && npm run --silent build; fi

native:
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DQUORVELL_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: web native

# Every suite runs against one sanitizer build, and the multi-threaded cases (CTest label
# "threads") once more under ThreadSanitizer; the last line totals all suites.
test: setup web
	cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVELL_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cmake -S . -B $(TSAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVELL_SANITIZE_THREAD=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target quorvell_tool_worker_tests
	@tools/run-tests.sh $(TEST_DIR) $(TSAN_DIR)

bench: setup web
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DQUORVELL_BENCH=ON -DQUORVELL_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)
	@tools/run-benchmarks.sh $(BUILD_DIR)

run: setup build
	@tools/run-desktop.sh $(BUILD_DIR)

# The engine in the foreground with ~/.quorvell (or $QUORVELL_HOME); prints the browser link.
dev-daemon: web
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DQUORVELL_TESTS=OFF
	cmake --build $(BUILD_DIR) --target quorvell-daemon -j $(JOBS)
	$(BUILD_DIR)/bin/quorvell-daemon --show-pairing-link

clean:
	rm -rf $(BUILD_DIR) web/dist
