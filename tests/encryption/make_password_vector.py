#!/usr/bin/python3
# Writes a file in each version of the password cipher's format with libsodium
# through Python's binding (Debian's python3-nacl), independently of the
# program, so that the tests pin the formats. Run once; its output is committed:
#
#   /usr/bin/python3 tests/encryption/make_password_vector.py tests/encryption/data
#
# Every run gives different files (fresh salts, stream header and nonce
# prefix); any of them must decrypt to the same plain text.
import struct
import sys
from pathlib import Path

import nacl.bindings as b
import nacl.encoding
import nacl.hash
import nacl.pwhash.argon2id as argon2id

PASSWORD = "Žluťoučký kůň".encode("utf-8")  # composed form, as typed
PLAIN = ("Příliš žluťoučký kůň úpěl ďábelské ódy. " * 4).encode("utf-8")
CHUNK = 64                      # plain bytes per chunk: three full chunks and a short one
PASSES = argon2id.OPSLIMIT_MIN  # the cheapest cost, so the test stays quick
MEMORY = argon2id.MEMLIMIT_MIN

folder = Path(sys.argv[1])
chunks = [PLAIN[i:i + CHUNK] for i in range(0, len(PLAIN), CHUNK)] or [b""]


def prologue(version, salt):
    return (b"SKRHESLO" + bytes([version, b.crypto_pwhash_ALG_ARGON2ID13])
            + struct.pack("<III", PASSES, MEMORY // 1024, CHUNK) + salt)


def password_key(salt):
    return argon2id.kdf(32, PASSWORD, salt, opslimit=PASSES, memlimit=MEMORY)


# Version 1: one secretstream, the header bound to its first message.
salt = b.randombytes(argon2id.SALTBYTES)
key = password_key(salt)
state = b.crypto_secretstream_xchacha20poly1305_state()
stream_header = b.crypto_secretstream_xchacha20poly1305_init_push(state, key)
header = prologue(1, salt) + stream_header
assert len(header) == 62

out = bytearray(header)
for k, chunk in enumerate(chunks):
    last = k == len(chunks) - 1
    tag = (b.crypto_secretstream_xchacha20poly1305_TAG_FINAL if last
           else b.crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
    out += b.crypto_secretstream_xchacha20poly1305_push(state, chunk, header if k == 0 else None, tag)

(folder / "password-vector.skr").write_bytes(bytes(out))

# Version 2: a file key from the password key and a file salt; each chunk
# sealed on its own, its nonce the prefix, its index and a last-chunk flag,
# the header bound to every chunk.
salt = b.randombytes(argon2id.SALTBYTES)
file_salt = b.randombytes(16)
prefix = b.randombytes(15)
file_key = nacl.hash.blake2b(file_salt, digest_size=32, key=password_key(salt),
                             encoder=nacl.encoding.RawEncoder)
header = prologue(2, salt) + file_salt + prefix
assert len(header) == 69

out = bytearray(header)
for k, chunk in enumerate(chunks):
    nonce = prefix + struct.pack(">Q", k) + bytes([1 if k == len(chunks) - 1 else 0])
    out += b.crypto_aead_xchacha20poly1305_ietf_encrypt(chunk, header, nonce, file_key)
(folder / "password-vector-2.skr").write_bytes(bytes(out))

(folder / "password-vector.txt").write_bytes(PLAIN)
