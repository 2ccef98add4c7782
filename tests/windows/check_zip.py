#!/usr/bin/python3
"""Checks the portable zip of the Windows program.

Usage: check_zip.py ZIP EXE OBJDUMP

The zip holds exactly the program, the readme and the licences under one
top folder; its program is the one built; the texts read well on Windows
(CRLF line ends, the readme as UTF-8 with its mark, in both languages);
the program's deflate is zlib-ng, whose licence is there; and the program
imports no DLL but the system's, so it runs from the zip's folder alone.
"""

import subprocess
import sys
import zipfile

EXPECTED = {
    "VelnorTOOL/VelnorTOOL.exe",
    "VelnorTOOL/README.txt",
    "VelnorTOOL/licenses/VelnorTOOL.txt",
    "VelnorTOOL/licenses/libjpeg-turbo-LICENSE.md",
    "VelnorTOOL/licenses/libjpeg-turbo-README.ijg",
    "VelnorTOOL/licenses/zlib-ng-LICENSE.md",
    "VelnorTOOL/licenses/mingw-w64-runtime-winpthreads.txt",
    "VelnorTOOL/licenses/gcc-libgcc-libstdc++.txt",
}

# Words each licence file must hold: the right text went to the right name.
LICENCE_WORDS = {
    "VelnorTOOL.txt": b"VelnorTOOL developers",
    "libjpeg-turbo-LICENSE.md": b"libjpeg-turbo Licenses",
    "libjpeg-turbo-README.ijg": b"Independent JPEG Group",
    # zlib-ng's own: the zlib licence with its years.
    "zlib-ng-LICENSE.md": b"(C) 1995-2024 Jean-loup Gailly and Mark Adler",
    "mingw-w64-runtime-winpthreads.txt": b"winpthreads",
    "gcc-libgcc-libstdc++.txt": b"GCC RUNTIME LIBRARY EXCEPTION",
}

# DLLs every 64-bit Windows has: nothing needs to travel with the program.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
    "dwmapi.dll", "gdi32.dll", "gdiplus.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "shcore.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll",
    "version.dll", "winmm.dll", "ws2_32.dll",
}


def imported_dlls(objdump, exe):
    listing = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True)
    return {line.split("DLL Name:")[1].strip().lower()
            for line in listing.stdout.splitlines() if "DLL Name:" in line}


def main(zip_path, exe, objdump):
    faults = []
    with zipfile.ZipFile(zip_path) as archive:
        names = set(archive.namelist())
        if names != EXPECTED:
            faults.append(f"entries: missing {sorted(EXPECTED - names)}, "
                          f"extra {sorted(names - EXPECTED)}")
        contents = {name: archive.read(name) for name in names & EXPECTED}

    with open(exe, "rb") as file:
        if contents.get("VelnorTOOL/VelnorTOOL.exe") != file.read():
            faults.append("the zip's VelnorTOOL.exe is not the one built")

    readme = contents.get("VelnorTOOL/README.txt", b"")
    if not readme.startswith(b"\xef\xbb\xbf"):
        faults.append("README.txt: no UTF-8 mark")
    text = readme.decode("utf-8-sig", errors="replace")
    for word in ("日本語", "English", "1.0.1.0", "%APPDATA%\\VelnorTOOL\\setting.ini", "Wine"):
        if word not in text:
            faults.append(f"README.txt: no {word!r}")

    for name, data in contents.items():
        if name.endswith(".exe"):
            continue
        if data.count(b"\n") != data.count(b"\r\n") or not data.strip():
            faults.append(f"{name}: empty or not CRLF line ends")
    for name, word in LICENCE_WORDS.items():
        if word not in contents.get("VelnorTOOL/licenses/" + name, b""):
            faults.append(f"licenses/{name}: no {word!r}")

    # The deflate linked in is zlib-ng's, whose licence travels; no other
    # zlib is, since its licence does not.
    program = contents.get("VelnorTOOL/VelnorTOOL.exe", b"")
    if b" deflate 1.3.1 Copyright 1995-2024 " not in program:
        faults.append("the program carries no zlib-ng 2.2.2 deflate")
    if b" deflate 1.2." in program:
        faults.append("the program carries a zlib whose licence the zip lacks")

    dlls = imported_dlls(objdump, exe)
    if not dlls or not dlls <= SYSTEM_DLLS:
        faults.append(f"imports DLLs the system lacks: {sorted(dlls - SYSTEM_DLLS) or 'none read'}")

    if faults:
        sys.exit("\n".join(faults))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
