# The two commands a fresh machine needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps build play test test-fast bench clean screenshots

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./scripts/play.sh $(BUILD)

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRH_SANITIZE=ON -DRH_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	# intercept_tls_get_addr=0: LeakSanitizer's walk of the dynamic TLS that Mesa's drivers leave
	# behind can crash its tracer (seen in the OpenGL ES render test); without it the leak check
	# still scans every stack and static TLS, and could only report more, never fewer, leaks.
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The plain build's tests only, for a quick loop while working.
test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# A PNG of every scene, drawn under Xvfb with Mesa's software OpenGL, in screenshots/.
screenshots: build
	./scripts/screenshots.sh $(BUILD) screenshots

bench: build
	./$(BUILD)/bench/rh_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
