#!/usr/bin/python3
"""Checks the portable zip of the Windows program.

Usage: check_zip.py ZIP EXE OBJDUMP OBJCOPY

The zip holds exactly the program, the readme and the licences under one
top folder; its program is the one built (EXE) without the debug
information, which stays in EXE.debug beside EXE and which the shipped
program names with its checksum; the texts read well on Windows
(CRLF line ends, the readme as UTF-8 with its mark, in both languages);
the program's deflate is zlib-ng, whose licence is there; and the program
imports no DLL but the system's, so it runs from the zip's folder alone.
"""

import os
import subprocess
import sys
import tempfile
import zlib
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


def section_names(objdump, exe):
    listing = subprocess.run([objdump, "-h", exe], check=True, capture_output=True, text=True)
    return {fields[1] for fields in (line.split() for line in listing.stdout.splitlines())
            if len(fields) > 2 and fields[0].isdigit()}


def section_bytes(objcopy, exe, section):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "section")
        # A section the file lacks reads as empty.
        subprocess.run([objcopy, f"--dump-section={section}={out}", exe,
                        os.path.join(folder, "copy")], check=False, capture_output=True)
        if not os.path.exists(out):
            return b""
        with open(out, "rb") as file:
            return file.read()


def debug_faults(shipped, exe, objdump, objcopy):
    """The shipped program is the built one without debug information, and
    names the debug file beside the built one by its name and checksum."""
    faults = []
    sections = section_names(objdump, shipped)
    if any(name.startswith(".debug_") for name in sections):
        faults.append("the zip's VelnorTOOL.exe carries debug sections")
    for name in (".text", ".rdata", ".data"):
        data = section_bytes(objcopy, shipped, name)
        if not data or data != section_bytes(objcopy, exe, name):
            faults.append(f"the zip's VelnorTOOL.exe differs from the one built in {name}")
    debug = exe + ".debug"
    if not os.path.exists(debug) or ".debug_info" not in section_names(objdump, debug):
        faults.append(f"no debug information in {debug}")
        return faults
    link = section_bytes(objcopy, shipped, ".gnu_debuglink")
    name, _, rest = link.partition(b"\0")
    with open(debug, "rb") as file:
        crc = zlib.crc32(file.read())
    if name != b"VelnorTOOL.exe.debug" or int.from_bytes(rest[-4:], "little") != crc:
        faults.append(f"the zip's VelnorTOOL.exe does not name {debug}: {link!r}")
    return faults


def main(zip_path, exe, objdump, objcopy):
    faults = []
    with zipfile.ZipFile(zip_path) as archive:
        names = set(archive.namelist())
        if names != EXPECTED:
            faults.append(f"entries: missing {sorted(EXPECTED - names)}, "
                          f"extra {sorted(names - EXPECTED)}")
        contents = {name: archive.read(name) for name in names & EXPECTED}

    with tempfile.TemporaryDirectory() as folder:
        shipped = os.path.join(folder, "VelnorTOOL.exe")
        with open(shipped, "wb") as file:
            file.write(contents.get("VelnorTOOL/VelnorTOOL.exe", b""))
        faults += debug_faults(shipped, exe, objdump, objcopy)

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
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
