#!/usr/bin/env python3
"""Character error rate of a JSON-lines transcript against the texts a drawn recording shows.

    transcript_error_rate.py TRANSCRIPT.json EXPECTED.texts

Prints the entries read, the texts drawn, how many entries differ from their text and the
error rate: the edit distance between all texts joined and all entries joined, over the
length of the texts.
"""
import json
import sys


def distance(a, b):
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            above = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = above
    return row[len(b)]


def main():
    read = [json.loads(line)["text"] for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
    drawn = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8") if line.strip()]
    truth = "".join(text + "\n" for text in drawn)
    errors = distance(truth, "".join(text + "\n" for text in read))
    differing = sum(1 for i, text in enumerate(drawn) if i >= len(read) or read[i] != text)
    print(f"{len(read)} {len(drawn)} {differing} {errors / max(1, len(truth)):.4f}")


main()
