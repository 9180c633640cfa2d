# The two commands a fresh machine needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzzer runs: briefly in `make test`, longer in `make fuzz`.
FUZZ_TEST_SECONDS ?= 20
FUZZ_SECONDS ?= 600
# The tests of the threaded parts (the store's writer and checkpointer, the log) run under
# ThreadSanitizer.
TSAN_TESTS ?= ^(Store|EngineLog|Log\.|AdsDebugEvent|HeadlessGame|ProgressStoreTest|FreshInstall|Cluster|EnetMemory)
# Simulated minutes of `make soak` (a multiple of 10): the city driven, walked in and left for
# every other scene, failing when memory or the world's counts keep growing.
SOAK_MINUTES ?= 60

.PHONY: deps build play test test-fast test-tsan fuzz-build test-fuzz fuzz soak bench clean screenshots

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./scripts/play.sh $(BUILD)

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threaded parts' tests under ThreadSanitizer, and each fuzzer for a short while.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRH_SANITIZE=ON -DRH_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	# intercept_tls_get_addr=0: LeakSanitizer's walk of the dynamic TLS that Mesa's drivers leave
	# behind can crash its tracer (seen in the OpenGL ES render test); without it the leak check
	# still scans every stack and static TLS, and could only report more, never fewer, leaks.
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-tsan test-fuzz

# The store's threads and the log under ThreadSanitizer (gcc).
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRH_TSAN=ON -DRH_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target rh_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
		ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# The libFuzzer harnesses in fuzz/, built with clang.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
		-DRH_FUZZ=ON -DRH_TESTS=OFF -DRH_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Each fuzzer FUZZ_TEST_SECONDS from its seeds alone.
test-fuzz: fuzz-build
	FUZZ_FRESH=1 ./scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS)

# Each fuzzer FUZZ_SECONDS, keeping what it finds in $(FUZZ_BUILD)/fuzz-corpus for next time.
fuzz: fuzz-build
	./scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The plain build's tests only, for a quick loop while working.
test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# A PNG of every scene, drawn under Xvfb with Mesa's software OpenGL, in screenshots/.
soak: build
	./$(BUILD)/soak/rh_soak --minutes $(SOAK_MINUTES)

screenshots: build
	./scripts/screenshots.sh $(BUILD) screenshots

bench: build
	./$(BUILD)/bench/rh_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
