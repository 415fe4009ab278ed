# Corvatt: `make run` starts the program on the virtual mouse, `make check` runs every test.
BUILD      ?= build
GENERATOR  ?= Ninja
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
WERROR     ?= OFF

.PHONY: all deps configure build run check bench screenshots demo-update tsan asan fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCORVATT_WERROR=$(WERROR) $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Without a display the program runs under Xvfb and leaves a screenshot.
# A normal end of the program exits with 1 (0 is the close button, the tray menu or --quit).
SHOT = $(abspath $(BUILD))/screenshot.png
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/bin/corvatt --simulate $(ARGS) || [ $$? -eq 1 ]; \
	else \
	  rm -f $(SHOT); \
	  xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD)/bin/corvatt --simulate --open \
	    --screenshot $(SHOT) --exit-after 4000 $(ARGS) || [ $$? -eq 1 ]; \
	  if [ -f $(SHOT) ]; then echo "screenshot: $(SHOT)"; else echo "no screenshot was written" >&2; exit 1; fi; \
	fi

check: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The README's pictures: English and Chinese, on the virtual V1 and V2, and maximised on a 1600 x 1000 screen.
screenshots: build
	xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/bin/corvatt-screenshots docs/screenshots --simulate=v1-wired,v2-wired
	LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/bin/corvatt-screenshots docs/screenshots --simulate=v1-wired --prefix=zh-
	rm -rf $(BUILD)/shots-1600 && mkdir -p $(BUILD)/shots-1600
	xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD)/bin/corvatt-screenshots $(BUILD)/shots-1600 --simulate=v1-wired
	cp $(BUILD)/shots-1600/maximised.png docs/screenshots/maximised-1600x1000.png
	xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/bin/corvatt-screenshots docs/screenshots --simulate=v1-wired --updates
	LANG=zh_CN.UTF-8 LC_ALL= LC_MESSAGES= xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/bin/corvatt-screenshots docs/screenshots --simulate=v1-wired --updates --prefix=zh-
	for lang in de_DE ru_RU ja_JP; do \
	  short=$${lang%%_*}; rm -rf $(BUILD)/shots-$$short && mkdir -p $(BUILD)/shots-$$short; \
	  LANG=$$lang.UTF-8 LC_ALL= LC_MESSAGES= xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/bin/corvatt-screenshots $(BUILD)/shots-$$short --simulate=v1-wired || exit 1; \
	  for shot in dpi-page-corvatt_v1 button-page; do cp $(BUILD)/shots-$$short/$$shot.png docs/screenshots/$$short-$$shot.png; done; \
	done

# The update flow on the virtual mouse against a loopback server with a newer program and firmware.
demo-update: build
	bash scripts/demo-update.sh $(BUILD) $(ARGS)

bench: build
	cmake --build $(BUILD) --target benches -j $(JOBS)
	@for b in $$(find $(BUILD)/bench -maxdepth 2 -type f -perm -u+x -name 'bench_*'); do echo "== $$b"; $$b; done

# ThreadSanitizer build of the threaded tests.
tsan: deps
	cmake -S . -B build-tsan -G $(GENERATOR) -DCORVATT_TSAN=ON -DCORVATT_BUILD_VIEW=OFF $(CMAKE_ARGS)
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && ctest --output-on-failure -L threads -j $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer, built with clang at -O1 without the Qt view:
# every test that runs without a display, and the fuzz targets (make fuzz).
ASAN_BUILD   = build-asan
ASAN_CONFIG  = cmake -S . -B $(ASAN_BUILD) -G $(GENERATOR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
               -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCORVATT_BUILD_VIEW=OFF \
               -DCORVATT_SANITIZE=ON -DCORVATT_FUZZ=ON -DCORVATT_WERROR=$(WERROR) $(CMAKE_ARGS)
export ASAN_OPTIONS  ?= detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
asan: deps
	$(ASAN_CONFIG)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS on its seeds (tests/fuzz/corpus/<target>/) and what it found
# before (build-asan/corpus/<target>/); a crash or a broken check leaves its input in build-asan/fuzz/.
FUZZ_SECONDS ?= 60
fuzz: deps
	$(ASAN_CONFIG)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzzers
	@set -e; for f in $$(find $(ASAN_BUILD)/fuzz -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' | sort); do \
	  name=$$(basename $$f); mkdir -p $(ASAN_BUILD)/corpus/$$name; log=$(ASAN_BUILD)/fuzz/$$name.log; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  if ! $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
	      -artifact_prefix=$(ASAN_BUILD)/fuzz/$$name- $(ASAN_BUILD)/corpus/$$name tests/fuzz/corpus/$$name >$$log 2>&1; then \
	    tail -n 60 $$log; echo "$$name: a finding, the input is in $(ASAN_BUILD)/fuzz/" >&2; exit 1; \
	  fi; \
	  grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' $$log; \
	done

clean:
	rm -rf $(BUILD) build-tsan $(ASAN_BUILD)
