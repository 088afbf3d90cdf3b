# Tiny Vet — every target installs what is missing first (scripts/bootstrap).
#   make play                 build and start the game (ARGS='farm --seed 3' to pass options)
#   make release              the binary that ships (size-optimised, unused code dropped, stripped), installed
#                             with the content into build/release/dist (bin/tinyvet, share/tinyvet/); prints the sizes
#   make test                 build and run every test
#   make bench                build and run the benchmarks (ARGS='--benchmark_filter=TweenStep')
#   make asan-test            the whole test suite under address + undefined-behaviour sanitizers (the e2e
#                             scripts at the default screen size only, without the touch-target plays: the
#                             other shapes and the target check play the same code)
#   make soak                 10^6 random taps, drags, holds and back keys over every scene, under the
#                             sanitizers, one process a core (ARGS='--seed 3 --events 20000'; later options win)
#   make screens              play every e2e script and gather its screenshots into docs/screens/ (contact sheets, index.html);
#                             SIZES='1024x768 2400x1080' plays them at each screen size into docs/screens/<size>/ and draws
#                             one contact sheet per size, docs/screens/<size>.png (SAFE_AREA=L,T,R,B adds insets)
#   make web                  the browser build into build/web/ (index.html, tinyvet.js/.wasm/.data, manifest,
#                             service worker); the clinic chain, the farm as ?chain=farm; libraries built
#                             once from Debian's source packages into build/web-deps/ (scripts/bootstrap-web)
#   make web-serve            serves build/web on http://127.0.0.1:8000/ (PORT=8080 to change)
#   make web-test             the browser build played in headless Chromium (screenshots in build/web-test/)
#   make fuzz                 clang + libFuzzer: 10^7 executions of each fuzz target (ARGS='--time 60', '--runs 1000000', '--jobs 4')
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: bootstrap build play release test bench asan-test fuzz soak screens web web-serve web-test clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

play: build
	@if [ -x build/default/app/tinyvet ]; then build/default/app/tinyvet $(ARGS); \
	else echo "make play: the game binary is not part of this build yet"; exit 1; fi

release: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cmake --install build/release >/dev/null
	@tools/perf/sizes.sh build/release

test: build
	@ctest --preset default -j $(JOBS)

bench: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target tinyvet_bench
	@build/default/bench/tinyvet_bench $(ARGS)

asan-test: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --preset asan -j $(JOBS) -LE 'shapes|targets'

fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target SceneLoaderFuzz ScriptParseFuzz BuildTableFuzz
	@fuzz/run $(ARGS)

soak: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target tinyvet_soak
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		build/asan/tests/soak/tinyvet_soak --seed 1 --events 1000000 --jobs $(JOBS) $(ARGS)

screens: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target tinyvet tinyvet_contact_sheet contact_sheet_tests
	@build/default/tools/contact_sheet_tests --gtest_brief=1
	@JOBS=$(JOBS) SIZES="$(SIZES)" SAFE_AREA="$(SAFE_AREA)" tools/screens/make-screens build/default/app/tinyvet build/default/tools/tinyvet_contact_sheet docs/screens

PORT ?= 8000

web:
	@scripts/bootstrap-web
	@JOBS=$(JOBS) scripts/web-build

web-serve: web
	@echo "Tiny Vet: http://127.0.0.1:$(PORT)/ (the farm: http://127.0.0.1:$(PORT)/?chain=farm)"
	@cd build/web && python3 -m http.server --bind 127.0.0.1 $(PORT)

web-test: web
	@node tools/web-test/web-test.mjs --site build/web --script tests/e2e/clinic_chain.txt --shots build/web-test $(ARGS)

clean:
	rm -rf build
