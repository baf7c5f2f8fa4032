# Rotorstorm: `make run` sets up everything and starts the game; `make test` sets up everything and runs the tests.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build/dev
# Warnings are errors under CI (CI=true); `make test WERROR=ON` does the same locally.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps configure build run test bench bot sanitize fuzz package clean format check-format \
	web web-serve web-test art

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset dev -DROTOR_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/rotorstorm $(ARGS)

test: build
	@scripts/run-tests $(BUILD)

# The pilot bot on all 30 level variants, in parallel: a table and "cleared N of 30".
bot: build
	@scripts/bot --build $(BUILD) --jobs $(JOBS)

# The tests under AddressSanitizer and UBSan. Leak reports are off: Mesa's GL driver keeps allocations
# to the end of the process in the render tests.
sanitize: deps
	@cmake --preset sanitize -DROTOR_WERROR=$(WERROR) >/dev/null
	@cmake --build build/sanitize -j$(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 scripts/run-tests build/sanitize

# The libFuzzer targets in fuzz/ (clang, build/fuzz), each run for FUZZ_SECONDS seconds (default 60);
# fails on a finding, which is kept in fuzz/findings/. `make fuzz FUZZ_SECONDS=600` for a long run.
FUZZ_TARGETS := fuzz_gltf fuzz_input_script fuzz_scene fuzz_settings fuzz_settings_sql
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j$(JOBS) --target $(FUZZ_TARGETS)
	@fuzz/run

# The models in content/models made again from their Blender scripts in tools/art/ (installs blender
# when it is missing); fails when a model's vertex or triangle count changes.
art:
	@tools/art/make-all

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# The .deb of a release build installed under /usr: build/package/rotorstorm_<version>_<arch>.deb.
# `dpkg -x` it into a scratch folder to look inside; `sudo apt install ./build/package/rotorstorm_*.deb`
# installs it.
package: deps
	@cmake --preset package -DROTOR_WERROR=$(WERROR) >/dev/null
	@cmake --build build/package -j$(JOBS) --target package

format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails when any tracked source is not formatted as .clang-format says.
check-format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# The game in a web page (WebAssembly, WebGL 2): build/web/. Its own set-up (scripts/web-deps: emscripten,
# chromium, and SDL2, Bullet and SQLite built from Debian's sources) runs only for these targets.
# Emscripten's tools run on Node.js and need Debian's node modules (acorn) on the module path.
web web-serve web-test: export NODE_PATH := $(if $(NODE_PATH),$(NODE_PATH):,)/usr/share/nodejs
web:
	@JOBS=$(JOBS) scripts/web-deps
	@emcmake cmake --preset web >/dev/null
	@cmake --build build/web -j$(JOBS)

# Serves build/web on loopback (HOST=0.0.0.0 to reach it from a phone on the same network; PORT= to choose).
HOST ?= 127.0.0.1
PORT ?= 8080
web-serve: web
	@scripts/web-serve --host $(HOST) --port $(PORT) build/web

# Plays the page in Debian's chromium, headless, by touch: menus, a mission, firing, saves after a reload.
web-test: web
	@scripts/web-test build/web

clean:
	rm -rf build
