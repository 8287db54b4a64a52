# make run     - install what is missing, build, start the game
# make test    - install what is missing, build with warnings as errors, run every test
# make package - install what is missing, build the Debian package in build-package/
# make web     - install what is missing, build the browser version in build-web/
# make web-run - build it, then serve it on 127.0.0.1 only (WEB_PORT, default 8000)
# make web-test - build it and the desktop game, then run the browser tests in headless Chromium
BUILD ?= build
PACKAGE_BUILD ?= build-package
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# Each library of the browser build compiles with this many jobs, two or three at once.
WEB_JOBS ?= 4
JOBS ?= $(shell nproc)

# The package is built with all of Debian's hardening flags.
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
PACKAGE_CXXFLAGS = $(shell $(BUILDFLAGS) CPPFLAGS) $(shell $(BUILDFLAGS) CXXFLAGS)
PACKAGE_LDFLAGS = $(shell $(BUILDFLAGS) LDFLAGS)

.PHONY: run test build configure package deps clean web web-run web-test

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game and its data: the tests are built by make test.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target korvane
	$(BUILD)/korvane

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

package: deps
	CXXFLAGS="$(PACKAGE_CXXFLAGS)" LDFLAGS="$(PACKAGE_LDFLAGS)" cmake -S . -B $(PACKAGE_BUILD) \
	  -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DKORVANE_PACKAGE=ON -DKORVANE_TESTS=OFF -DKORVANE_WERROR=ON
	rm -f $(PACKAGE_BUILD)/*.deb
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target package

web:
	JOBS=$(WEB_JOBS) bash scripts/build-web.sh $(WEB_BUILD)

# The browser tests need the desktop game too: the page's replays must end as its do.
web-test: web build
	bash scripts/browser-tests.sh $(WEB_BUILD) $(BUILD)

web-run: web
	@echo "Korvane in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	cd $(WEB_BUILD) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)
