# The two everyday commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: deps run app build test test-debug test-asan stress bench fuzz fuzz-merge clean

deps:
	@bash cmake/install-deps.sh

# The application alone, optimised with debug information: no test is built.
app: deps
	cmake --preset app
	cmake --build --preset app -j $(JOBS)

run: app
	./build/app/Sources/MirelNotes/MirelNotes

build: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

# Every phase (configure, build, tests, sanitizer build, sanitizer tests) in one
# script that prints the time of each at its end.
test: deps
	JOBS=$(JOBS) bash cmake/test-all.sh

test-debug: build
	ctest --preset debug -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Two minutes of saving against another program writing the same notes
# (MIREL_STRESS_SECONDS to change the length); reports the lines lost on each side.
stress: build
	./build/debug/Tests/NoteStoreStressTests

bench: deps
	@bash cmake/install-deps.sh debian-packages-bench.txt
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@# Only the benchmark programs: the folder also holds CMake's *_autogen folders and BenchDriver.
	@for b in build/release/bench/bench*Bench; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; \
	done

# Each fuzz target for FUZZ_SECONDS on a scratch copy of its corpus under
# build/fuzz (crash files in build/fuzz/crashes); fails when any target crashes.
# The tracked corpus changes only through `make fuzz-merge`.
FUZZ_SECONDS ?= 60

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@bash cmake/fuzz.sh run $(FUZZ_SECONDS)

# Adds the inputs of the last `make fuzz` that reach new code to fuzz/corpus.
fuzz-merge:
	@bash cmake/fuzz.sh merge

clean:
	rm -rf build
