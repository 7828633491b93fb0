# Shortcuts for developers; the README's commands are the scripts themselves (a fresh machine has no make).
BUILD ?= build

.PHONY: build test play bench clean

build:
	@bash scripts/build.sh $(BUILD)

test:
	@bash scripts/test.sh $(BUILD)

play:
	@bash scripts/play.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf $(BUILD)
