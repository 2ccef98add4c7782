#!/usr/bin/python3
"""Gathers the Windows program's files into one folder and packs the zip.

Usage: stage.py FOLDER ZIP EXE README LICENCES...

FOLDER is made afresh with VelnorTOOL.exe, README.txt, licenses/ and the
installer's list of the licence files (licenses.nsh); ZIP
holds the same files under a top folder "VelnorTOOL/". Each LICENCES entry
is NAME=PATH (a file) or NAME=ARCHIVE.tar.xz:MEMBER or
NAME=ARCHIVE.tar.gz:MEMBER (a file inside a tar archive, such as the carried
libjpeg-turbo and zlib-ng sources). Texts get Windows line
ends, so that they read well in Notepad; the readme also a UTF-8 mark, so
that older Notepads read its Japanese as UTF-8. The zip's entries carry
a fixed time, so the same files always give the same zip.
"""

import os
import re
import shutil
import sys
import tarfile
import zipfile

FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def windows_text(data, mark=False):
    text = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    if mark and not text.startswith(b"\xef\xbb\xbf"):
        text = b"\xef\xbb\xbf" + text
    return text


def licence_bytes(source):
    archive = re.match(r"(.*\.tar\.(?:xz|gz)):(.+)$", source)
    if archive:
        with tarfile.open(archive.group(1)) as tar:
            return tar.extractfile(archive.group(2)).read()
    with open(source, "rb") as file:
        return file.read()


def main(folder, zip_path, exe, readme, *licences):
    files = {}
    with open(exe, "rb") as file:
        files["VelnorTOOL.exe"] = file.read()
    with open(readme, "rb") as file:
        files["README.txt"] = windows_text(file.read(), mark=True)
    for entry in licences:
        name, _, source = entry.partition("=")
        files["licenses/" + name] = windows_text(licence_bytes(source))

    shutil.rmtree(folder, ignore_errors=True)
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as file:
            file.write(data)

    # The installer's lines for the licence files, so that its uninstaller
    # removes those files by name and no other.
    names = sorted(name[len("licenses/"):] for name in files if name.startswith("licenses/"))
    with open(os.path.join(folder, "licenses.nsh"), "w", encoding="utf-8") as nsh:
        nsh.write("!macro InstallLicences\n  SetOutPath \"$INSTDIR\\licenses\"\n")
        nsh.writelines(f'  File "${{STAGE}}/licenses/{name}"\n' for name in names)
        nsh.write('  SetOutPath "$INSTDIR"\n!macroend\n!macro RemoveLicences\n')
        nsh.writelines(f'  Delete "$INSTDIR\\licenses\\{name}"\n' for name in names)
        nsh.write('  RMDir "$INSTDIR\\licenses"\n!macroend\n')

    partial = zip_path + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in sorted(files):
            info = zipfile.ZipInfo("VelnorTOOL/" + name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, files[name])
    os.replace(partial, zip_path)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
