# Wraps CMake. The two everyday commands:
#   make demo   build citewalk, run it on a copy of examples/sample, then walk
#               3 generations against the stand-in site on 127.0.0.1
#   make test   install missing packages, build, run every test (also sanitized)
# and make install [PREFIX=/usr/local] [DESTDIR=...] installs the program and
# its manual page; make uninstall with the same PREFIX and DESTDIR removes
# them again.

TEST_PACKAGES := cmake g++ make libcurl4-openssl-dev libgtest-dev libbenchmark-dev python3 python3-dbfread python3-dbf util-linux groff-base strace curl graphviz librsvg2-bin libreoffice-calc-nogui qemu-user
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR ?= $(CURDIR)/build/demo
DEMO_PAGES ?= 7
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build demo install uninstall test deps sanitize bench fuzz windows wine-test format clean

all: build

deps:
	@sh tools/install-deps.sh $(TEST_PACKAGES)

# The build with tests and benchmarks, optimised with debug information
# (RelWithDebInfo), in build/default.
build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

# The demo needs only a compiler and CMake: the tool is built without tests,
# and so is the stand-in site it walks against (C++, on 127.0.0.1).
demo:
	@sh tools/install-deps.sh cmake g++ make libcurl4-openssl-dev
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target citewalk citewalk_standin
	@rm -rf "$(DEMO_DIR)" && mkdir -p "$(DEMO_DIR)/run" "$(DEMO_DIR)/walk"
	@cp examples/sample/* "$(DEMO_DIR)/run/"
	@echo "Running citewalk in $(DEMO_DIR)/run with the answer $(DEMO_PAGES)"
	@cd "$(DEMO_DIR)/run" && printf '$(DEMO_PAGES)\r' | $(CURDIR)/build/release/citewalk; \
	  status=$$?; echo; echo "exit status: $$status"
	@echo; echo "list2.txt (the finished URL list):"; cat "$(DEMO_DIR)/run/list2.txt" | tr -d '\032'; echo
	@sh tools/demo-walk.sh $(CURDIR)/build/release "$(DEMO_DIR)/walk"

# Builds the tool alone (like make demo) and installs bin/citewalk and
# share/man/man1/citewalk.1 under $(DESTDIR)$(PREFIX).
install:
	@sh tools/install-deps.sh cmake g++ make libcurl4-openssl-dev
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target citewalk
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# Removes the files of the last make install (CMake's install manifest,
# build/release/install_manifest.txt) and the folders it made, when they
# are empty. Give it the PREFIX and DESTDIR that make install had.
INSTALL_BUILD ?= build/release
uninstall:
	@sh tools/uninstall.sh "$(INSTALL_BUILD)" "$(DESTDIR)" "$(PREFIX)"

# The suite runs at the vector level the processor offers, then its C++
# tests and byte-for-byte runs again with CITEWALK_VECTOR=portable (the
# fuzz corpora are replayed both ways within the first run).
test: deps build
	ctest --preset default
	ctest --preset portable
	$(MAKE) sanitize
	@if [ "$$(id -u)" = 0 ] || [ -n "$(HAVE_WINE64)" ]; then $(MAKE) wine-test; \
	  else echo "wine64 is not installed: the Windows build's tests are skipped"; fi

sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize

bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	build/bench/bench/citewalk_microbench --benchmark_min_time=0.2
	build/bench/bench/citewalk_bench_run --work build/bench/work
	build/bench/bench/citewalk_bench_walk --work build/bench/walk-work

FUZZ_SECONDS ?= 60
FUZZ_TARGETS := text_fuzz page_conversion_fuzz sdf_load_fuzz page_analysis_fuzz url_writer_fuzz \
  site_page_fuzz

# Runs every fuzz harness for FUZZ_SECONDS seconds, starting from fuzz/corpus.
# Fails when any harness finds a crash, a hang, a leak or a sanitizer report;
# the input that did it is kept in build/fuzz/artifacts. Paths are absolute:
# the harnesses work in a scratch directory of their own.
fuzz:
	@sh tools/install-deps.sh clang libclang-rt-14-dev
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/work/$$t build/fuzz/artifacts; \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  status=0; build/fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 \
	    -print_final_stats=1 -artifact_prefix=$(CURDIR)/build/fuzz/artifacts/$$t- \
	    $(CURDIR)/build/fuzz/work/$$t $(CURDIR)/fuzz/corpus/$$t >build/fuzz/$$t.log 2>&1 || status=$$?; \
	  if [ $$status -eq 0 ]; then tail -n 12 build/fuzz/$$t.log; \
	  else tail -n 80 build/fuzz/$$t.log; echo "$$t FAILED (exit status $$status)"; failed="$$failed $$t"; fi; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz harnesses that failed:$$failed"; exit 1; fi

# The Windows console build: cross-compiled with mingw-w64 for 64-bit and
# 32-bit Windows, statically linked. The tests of each run under Wine of its
# width (64-bit Wine; 32-bit Wine, Debian's wine32 of the i386 architecture)
# in a prefix made afresh for each test run, the console's among them inside
# tmux. The 32-bit build has no SSE2, so its runs take the portable vector
# ways throughout; where the kernel runs no 32-bit programs (as on some
# virtual machines) its tests are built but not run, and the 64-bit build's
# comparison runs once more with CITEWALK_VECTOR=portable for those ways.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libgtest-dev
WINE_PACKAGES := wine wine64 wine32:i386 tmux
WINE_PREFIX := $(CURDIR)/build/wine-prefix
WINE32_PREFIX := $(CURDIR)/build/wine-prefix-i686
HAVE_WINE64 = $(or $(wildcard /usr/lib/wine/wine64),$(shell command -v wine64 2>/dev/null))

windows:
	@sh tools/install-deps.sh $(WINDOWS_PACKAGES)
	cmake --preset windows-x86_64 >/dev/null
	cmake --build --preset windows-x86_64 -j $(JOBS)
	cmake --preset windows-i686 >/dev/null
	cmake --build --preset windows-i686 -j $(JOBS)

wine-test: build windows
	@sh tools/install-deps.sh $(WINE_PACKAGES)
	rm -rf "$(WINE_PREFIX)" "$(WINE32_PREFIX)"
	WINEPREFIX="$(WINE_PREFIX)" tests/windows/wine_run.sh wineboot --init
	WINEPREFIX="$(WINE_PREFIX)" ctest --preset windows-x86_64
	@if /usr/lib/wine/wine --version >/dev/null 2>&1; then \
	  WINEPREFIX="$(WINE32_PREFIX)" tests/windows/wine32_run.sh wineboot --init && \
	  WINEPREFIX="$(WINE32_PREFIX)" ctest --preset windows-i686; \
	else echo "This machine's kernel runs no 32-bit programs: the 32-bit build's tests are not run"; \
	  echo "(its portable vector ways run under 64-bit Wine in wine.compare.portable)"; fi

format:
	find src tests bench fuzz -name '*.h' -o -name '*.cc' | xargs clang-format -i

clean:
	rm -rf build
