# The two set-up commands of the README. Both install what is missing on a fresh Debian machine.
.PHONY: run test deps build-windows build-native clean

run:
	@bash scripts/run.sh

test:
	@bash scripts/test.sh

deps:
	@bash scripts/deps.sh

build-native: deps
	cmake --preset native -DQUORV_DEPS_PREFIX="$$(bash scripts/deps.sh --prefix native)" && cmake --build --preset native

build-windows: deps
	cmake --preset windows -DQUORV_DEPS_PREFIX="$$(bash scripts/deps.sh --prefix windows)" && cmake --build --preset windows

clean:
	rm -rf build
