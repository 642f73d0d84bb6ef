// Bytes of a secret (a password, a key, a cipher's state) in memory that
// libsodium guards: kept out of swap, fenced by guard pages and wiped when
// released, so the secret does not linger after the command that used it.
#pragma once

#include <QtGlobal>

class QString;

class SecretBytes
{
public:
    explicit SecretBytes(qsizetype size);
    ~SecretBytes();
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    // A typed password as UTF-8 in composed form (NFC), so that the same
    // letters give the same key whichever way the keyboard produced them.
    static SecretBytes fromText(const QString &text);

    // Makes libsodium ready; safe to call from anywhere, any number of times.
    // Every secret does it first, so whatever holds one may use the library.
    static void initializeLibrary();

    quint8 *data() { return m_data; }
    const quint8 *data() const { return m_data; }
    qsizetype size() const { return m_size; }

private:
    quint8 *m_data = nullptr;
    qsizetype m_size = 0;
};
