# Rotorstorm: `make run` sets up everything and starts the game; `make test` sets up everything and runs the tests.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build/dev

.PHONY: all deps configure build run test bench clean format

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

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
