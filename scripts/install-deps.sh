#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
# clang builds the project a second time and the fuzz targets; libFuzzer comes with the compiler-rt
# package of clang's own version.
packages=(cmake ninja-build g++ clang pkg-config googletest libgtest-dev libbenchmark-dev
          libcurl4-openssl-dev libcpp-httplib-dev clang-format)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
updated=false
install() {
    echo "Installing: $*"
    if [ "$updated" = false ]; then
        "${sudo_cmd[@]}" apt-get update -q
        updated=true
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "$@"
}
if [ "${#missing[@]}" -gt 0 ]; then
    install "${missing[@]}"
fi
# libFuzzer for the installed clang (Debian 12: libclang-rt-14-dev).
clang_major=$(clang -dumpversion | cut -d. -f1)
fuzzer_package="libclang-rt-$clang_major-dev"
if ! dpkg-query -W -f='${Status}' "$fuzzer_package" 2>/dev/null | grep -q "install ok installed"; then
    install "$fuzzer_package"
fi
