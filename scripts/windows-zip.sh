#!/bin/sh
# Puts the Windows release together: dist/Dravik-<version>-windows-x64.zip, one folder
# with Dravik.exe, dravik-cli.exe (both stripped), Dravik.txt, README.txt, LICENSE.txt
# and Qt-NOTICE.txt. Checks first that the programs import nothing but Windows' own DLLs.
# Usage: scripts/windows-zip.sh RELEASE_BUILD_FOLDER QT_PREFIX [OUTPUT_FOLDER]
# Prints the zip's path last.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
qt=$2
mkdir -p "${3:-$root/dist}"
out=$(cd "${3:-$root/dist}" && pwd)
triple=x86_64-w64-mingw32

version=$(sed -n 's/^project(Dravik VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
qt_debian=$(cat "$qt/share/dravik/debian-version")
qt_version=${qt_debian%%+*}
name="Dravik-$version-windows-x64"

stage="$build/zip"
rm -rf "$stage"
mkdir -p "$stage/$name"
folder="$stage/$name"

"$triple-strip" -o "$folder/Dravik.exe" "$build/src/app/Dravik.exe"
"$triple-strip" -o "$folder/dravik-cli.exe" "$build/src/cli/dravik-cli.exe"

# The DLLs every 64-bit Windows 10 has in System32; an import of any other DLL would
# make the program fail to start on a machine without it.
system_dlls="advapi32.dll authz.dll comctl32.dll comdlg32.dll crypt32.dll d3d11.dll
d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll
netapi32.dll ole32.dll oleaut32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll wtsapi32.dll
api-ms-win-core-synch-l1-2-0.dll api-ms-win-core-winrt-l1-1-0.dll
api-ms-win-core-winrt-string-l1-1-0.dll"
for exe in Dravik.exe dravik-cli.exe; do
  dlls=$("$triple-objdump" -p "$folder/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr 'A-Z' 'a-z' | sort -u)
  for dll in $dlls; do
    case " $(echo $system_dlls) " in
      *" $dll "*) ;;
      *)
        echo "windows-zip: $exe imports $dll, which is not a Windows system DLL" >&2
        exit 1
        ;;
    esac
  done
  echo "$exe imports only Windows system DLLs:" $dlls
done

# Text for Notepad: CR LF line ends.
crlf() { sed -e 's/\r$//' -e 's/$/\r/'; }
cp "$root/docs/Dravik.txt" "$folder/Dravik.txt"
sed "s/@VERSION@/$version/g" "$root/src/app/windows/README.txt" | crlf >"$folder/README.txt"
crlf <"$root/LICENSE" >"$folder/LICENSE.txt"
{
  sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" \
    -e "s/@QT_DEBIAN_VERSION@/$qt_debian/g" "$root/src/app/windows/Qt-NOTICE.txt"
  echo
  cat "$qt/share/dravik/LGPL-3.0-only.txt"
} | crlf >"$folder/Qt-NOTICE.txt"

zip="$out/$name.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip "$name")
echo "windows-zip: $(du -k "$zip" | cut -f1) KiB"
echo "$zip"
