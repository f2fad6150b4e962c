# The two everyday commands: `make run` and `make test`. `make bench` measures; `make fuzz`
# fuzzes. `make test CXX=clang++` builds and tests with clang in a build folder of its own.
JOBS ?= $(shell nproc)
GEN  := -G Ninja

# The compiler goes through to CMake. Make's built-in CXX (g++) keeps the usual folders; any
# other compiler gets folders named after it, so switching never reuses a cache made by another.
ifeq ($(origin CXX),default)
  TOOLCHAIN :=
  BUILD_SUFFIX :=
else
  ifneq (,$(findstring clang,$(notdir $(CXX))))
    CC_FOR_CXX := $(subst clang++,clang,$(CXX))
  else ifneq (,$(findstring g++,$(notdir $(CXX))))
    CC_FOR_CXX := $(subst g++,gcc,$(CXX))
  else
    CC_FOR_CXX := $(CC)
  endif
  TOOLCHAIN := -DCMAKE_CXX_COMPILER=$(CXX) -DCMAKE_C_COMPILER=$(CC_FOR_CXX)
  BUILD_SUFFIX := -$(notdir $(CXX))
endif
TEST_DIR    := build/test$(BUILD_SUFFIX)
RELEASE_DIR := build/release$(BUILD_SUFFIX)
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

FUZZ_DIR     := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= document player content

.PHONY: all setup run test bench fuzz build-release build-test clean format

all: build-release

setup:
	@scripts/setup

$(RELEASE_DIR)/build.ninja: | setup
	cmake -S . -B $(RELEASE_DIR) $(GEN) $(TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release -DRUBBLE_TESTS=OFF

$(TEST_DIR)/build.ninja: | setup
	cmake -S . -B $(TEST_DIR) $(GEN) $(TOOLCHAIN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	      -DRUBBLE_SANITIZE=ON -DRUBBLE_BENCH=OFF

build-release: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

# Windowed where there is a display, otherwise the game plays map 1 by itself, headless, for ten
# simulated minutes (a line per simulated second), and ends.
run: build-release
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(RELEASE_DIR)/rubble $(ARGS); \
	else \
	  $(RELEASE_DIR)/rubble --headless --autoplay --seconds 600 $(ARGS); \
	fi

# Every test, under AddressSanitizer and UndefinedBehaviorSanitizer. Render tests need a
# display: when none is set, the whole run goes under a private Xvfb.
test: build-test
	@if [ -n "$$DISPLAY" ]; then \
	  cd $(TEST_DIR) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS); \
	else \
	  cd $(TEST_DIR) && $(SAN_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS); \
	fi

# The renderer's benchmark needs a display: without one it runs under a private Xvfb.
bench: build-release
	@if [ -n "$$DISPLAY" ]; then \
	  cd $(RELEASE_DIR) && ./bench/rubble_bench --benchmark_counters_tabular=true $(ARGS); \
	else \
	  cd $(RELEASE_DIR) && xvfb-run -a -s "-screen 0 1920x1080x24" ./bench/rubble_bench --benchmark_counters_tabular=true $(ARGS); \
	fi

# libFuzzer targets (clang, address and undefined sanitizers, coverage everywhere), all at once,
# each for FUZZ_SECONDS: `make fuzz FUZZ_SECONDS=600`. Findings go to build/fuzz/findings/<target>/.
fuzz: setup
	cmake -S . -B $(FUZZ_DIR) $(GEN) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUBBLE_FUZZ=ON -DRUBBLE_TESTS=OFF -DRUBBLE_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	scripts/fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
