# Rotorstorm: `make run` sets up everything and starts the game; `make test` sets up everything and runs the tests.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build/dev

.PHONY: all deps configure build run test bench sanitize clean format

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset dev >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/rotorstorm $(ARGS)

test: build
	@scripts/run-tests $(BUILD)

# The tests under AddressSanitizer and UBSan. Leak reports are off: Mesa's GL driver keeps allocations
# to the end of the process in the render tests.
sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build build/sanitize -j$(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 scripts/run-tests build/sanitize

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
