#!/usr/bin/env python3
"""Reruns a generator of SQL files into a temporary folder and fails when any file it writes
differs from the committed file of the same name, so that a generator edited without rerunning
it (or a generated file edited by hand) is caught.

Usage: check-generated-sql.py GENERATOR COMMITTED_FOLDER
"""
import difflib
import os
import subprocess
import sys
import tempfile


def main(generator, committed):
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, generator, out], check=True)
        written = sorted(os.path.relpath(os.path.join(folder, name), out)
                         for folder, _, names in os.walk(out) for name in names)
        if not written:
            print(f"{generator} wrote no file")
            return 1
        stale = 0
        for relative in written:
            with open(os.path.join(out, relative), 'rb') as f:
                fresh = f.read()
            path = os.path.join(committed, relative)
            try:
                with open(path, 'rb') as f:
                    kept = f.read()
            except FileNotFoundError:
                print(f"{path}: not committed")
                stale += 1
                continue
            if fresh == kept:
                print(f"{relative}: up to date")
                continue
            stale += 1
            diff = difflib.unified_diff(kept.decode('utf-8', 'replace').splitlines(),
                                        fresh.decode('utf-8', 'replace').splitlines(),
                                        f"committed/{relative}", f"generated/{relative}", lineterm='')
            print("\n".join(list(diff)[:60]))
        if stale:
            print(f"{stale} file(s) differ from the output of {generator}: run it and commit the result")
            return 1
        return 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
