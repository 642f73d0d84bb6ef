// A document kept under a password: its file (and its recovery copy) is in
// the password cipher's format, its decrypted bytes of a format of the table
// (DocumentFormat). The key is derived once, when the file is opened or the
// password set, and kept in guarded memory for as long as the document is
// open: every save seals with it under a fresh file salt and nonce prefix,
// without a new derivation.
#pragma once

#include "encryption/PasswordCipher.h"
#include "encryption/SecretBytes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>

class DocumentPassword
{
public:
    // Shared by the window and a recovery write under way on another thread.
    using Key = std::shared_ptr<const PasswordCipher::Key>;
    // Asks for the password of an encrypted file; `wrong` when the one given
    // before did not open it. Nothing when the user gave up.
    using Prompt = std::function<std::optional<SecretBytes>(bool wrong)>;

    // A key for a new password, at cost().
    static Key derive(const SecretBytes &password);
    // What a new password's derivation costs: the cipher's standard cost.
    // Tests lower it; files opened keep the cost written in them.
    static PasswordCipher::Cost cost();
    static void setCost(PasswordCipher::Cost cost);

    // The plain bytes of a file's content. Bytes in the cipher's format are
    // opened with `key` when it opens them (the same document read again),
    // otherwise with the passwords `prompt` gives until one does; `key` is
    // then the file's key. Other bytes come back as they are, and `key` is
    // reset. Throws SilentCancel when the user gives up, Rejected when
    // there is no prompt to ask with, and for a file that no password opens (damaged, cut short,
    // of a newer version) or too little memory PasswordCipher's Rejected or
    // NoMemory.
    static QByteArray open(const QByteArray &file, const Prompt &prompt, Key &key);
    // The bytes sealed under the key as a complete file, or as they are
    // without one.
    static QByteArray seal(const QByteArray &plain, const Key &key);
};
