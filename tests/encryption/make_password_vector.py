#!/usr/bin/python3
# Writes a file in the password cipher's format with libsodium through
# Python's binding (Debian's python3-nacl), independently of the program, so
# that the tests pin the format. Run once; its output is committed:
#
#   /usr/bin/python3 tests/encryption/make_password_vector.py tests/encryption/data
#
# Every run gives a different file (fresh salt and stream header); any of
# them must decrypt to the same plain text.
import struct
import sys
from pathlib import Path

import nacl.bindings as b
import nacl.pwhash.argon2id as argon2id

PASSWORD = "Žluťoučký kůň".encode("utf-8")  # composed form, as typed
PLAIN = ("Příliš žluťoučký kůň úpěl ďábelské ódy. " * 4).encode("utf-8")
CHUNK = 64                      # plain bytes per chunk: three full chunks and a short one
PASSES = argon2id.OPSLIMIT_MIN  # the cheapest cost, so the test stays quick
MEMORY = argon2id.MEMLIMIT_MIN

folder = Path(sys.argv[1])
salt = b.randombytes(argon2id.SALTBYTES)
key = argon2id.kdf(b.crypto_secretstream_xchacha20poly1305_KEYBYTES, PASSWORD, salt,
                   opslimit=PASSES, memlimit=MEMORY)
state = b.crypto_secretstream_xchacha20poly1305_state()
stream_header = b.crypto_secretstream_xchacha20poly1305_init_push(state, key)
header = (b"SKRHESLO" + bytes([1, b.crypto_pwhash_ALG_ARGON2ID13])
          + struct.pack("<III", PASSES, MEMORY // 1024, CHUNK) + salt + stream_header)
assert len(header) == 62

chunks = [PLAIN[i:i + CHUNK] for i in range(0, len(PLAIN), CHUNK)] or [b""]
out = bytearray(header)
for k, chunk in enumerate(chunks):
    last = k == len(chunks) - 1
    tag = (b.crypto_secretstream_xchacha20poly1305_TAG_FINAL if last
           else b.crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
    out += b.crypto_secretstream_xchacha20poly1305_push(state, chunk, header if k == 0 else None, tag)

(folder / "password-vector.txt").write_bytes(PLAIN)
(folder / "password-vector.skr").write_bytes(bytes(out))
