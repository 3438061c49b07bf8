# Sourced by the test command: installs the Debian packages the build needs
# when any is missing (apt-get update once, sudo when not root). Xvfb is the
# X server the SDL back end's tests run on; libx11-dev lets them take a
# screenshot of it. fontconfig's fc-match finds the dialogs' and the text
# screen's fonts.
korva_packages=(cmake ninja-build g++ clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core fontconfig libmikmod-dev
  libgtest-dev libgmock-dev libbenchmark-dev imagemagick
  xvfb libx11-dev)
korva_missing=()
for p in "${korva_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || korva_missing+=("$p")
done
if [ ${#korva_missing[@]} -gt 0 ]; then
  korva_sudo=""
  [ "$(id -u)" -eq 0 ] || korva_sudo=sudo
  echo "installing: ${korva_missing[*]}"
  $korva_sudo apt-get update -qq
  $korva_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${korva_missing[@]}"
fi
