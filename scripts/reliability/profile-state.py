#!/usr/bin/env python3
"""Checks a profile found after a crash against the write journal of the game that wrote it.

    profile-state.py PROFILE JOURNAL

Exit 0 when the profile is the content of the last or the second-to-last journalled write of
"user.dino" (the write that was under way when the process died, or the one before it), or when
there is no profile and no write was journalled; 1 otherwise, with the reason. The journal's lines
are "<FNV-1a 64 of the content, hex> <file name>" (zavrik --write-journal).
"""
import os
import sys


def fnv1a64(data: bytes) -> int:
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def main() -> int:
    profile, journal = sys.argv[1], sys.argv[2]
    writes = []
    if os.path.exists(journal):
        with open(journal, encoding="utf-8", errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[1] == "user.dino":
                    writes.append(int(parts[0], 16))
    if not os.path.exists(profile):
        if writes:
            print(f"lost: no profile after {len(writes)} writes")
            return 1
        return 0
    with open(profile, "rb") as f:
        h = fnv1a64(f.read())
    if h in writes[-2:]:
        return 0
    if h in writes:
        back = len(writes) - 1 - max(i for i, w in enumerate(writes) if w == h)
        print(f"lost: the profile is the state of {back} writes before the last")
    else:
        print("lost: the profile is no state the game wrote")
    return 1


if __name__ == "__main__":
    sys.exit(main())
