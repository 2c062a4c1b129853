# The two everyday commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: deps run build test test-debug test-asan bench fuzz clean

deps:
	@bash cmake/install-deps.sh

build: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

run: build
	./build/debug/Sources/MirelNotes/MirelNotes

test: test-debug test-asan

test-debug: build
	ctest --preset debug -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	@bash cmake/install-deps.sh debian-packages-bench.txt
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@# Only the benchmark programs: the folder also holds CMake's *_autogen folders and BenchDriver.
	@for b in build/release/bench/bench*Bench; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; \
	done

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz/fuzz*; do [ -x "$$f" ] && "$$f" -max_total_time=60 fuzz/corpus/$$(basename $$f | sed 's/^fuzz//;s/Fuzz$$//'); done

clean:
	rm -rf build
