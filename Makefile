# make run     - install what is missing, build, start the game
# make test    - install what is missing, build with warnings as errors, run every test
# make package - install what is missing, build the Debian package in build-package/
BUILD ?= build
PACKAGE_BUILD ?= build-package
JOBS ?= $(shell nproc)

# The package is built with all of Debian's hardening flags.
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
PACKAGE_CXXFLAGS = $(shell $(BUILDFLAGS) CPPFLAGS) $(shell $(BUILDFLAGS) CXXFLAGS)
PACKAGE_LDFLAGS = $(shell $(BUILDFLAGS) LDFLAGS)

.PHONY: run test build configure package deps clean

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

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
