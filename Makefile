# The two commands of the README. Both install what they need first.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build test run fuzz clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) scripts/run-sanitized
	JOBS=$(JOBS) scripts/run-fuzz

# Longer fuzzing, by wall time: make fuzz FUZZ_SECONDS=600
FUZZ_SECONDS ?= 300
fuzz: deps
	JOBS=$(JOBS) scripts/run-fuzz $(FUZZ_SECONDS)

run: build
	$(BUILD)/lawnsiege $(ARGS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
