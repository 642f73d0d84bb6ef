/*
 * Turns a file's bytes into plain ones and back, with the key linking the two: open() leaves in
 * `key` what seal() later needs, or none for a plain file. The cost of new keys is held apart from
 * both, in atomics, and only derive() uses it here.
 */
#include "documents/DocumentPassword.h"

#include "platform/SilentCancel.h"

#include <atomic>

namespace {

std::atomic<quint32> costPasses{PasswordCipher::standardCost().passes};
std::atomic<quint32> costMemoryKiB{PasswordCipher::standardCost().memoryKiB};

} // namespace

DocumentPassword::Key DocumentPassword::derive(const SecretBytes &password)
{
    return std::make_shared<const PasswordCipher::Key>(PasswordCipher::deriveKey(password, cost()));
}

PasswordCipher::Cost DocumentPassword::cost()
{
    return {costPasses.load(), costMemoryKiB.load()};
}

void DocumentPassword::setCost(PasswordCipher::Cost cost)
{
    costPasses = cost.passes;
    costMemoryKiB = cost.memoryKiB;
}

QByteArray DocumentPassword::open(const QByteArray &file, const Prompt &prompt, Key &key)
{
    if (!PasswordCipher::looksEncrypted(file)) {
        key.reset();
        return file;
    }
    // A key that fits spares the user the question and the program a new derivation.
    if (key && key->opens(file))
        return PasswordCipher::open(file, *key);
    if (!prompt)
        throw PasswordCipher::Rejected(QStringLiteral("Soubor je chráněn heslem."));
    for (bool wrong = false;; wrong = true) {
        std::optional<SecretBytes> password = prompt(wrong);
        if (!password)
            throw SilentCancel();
        try {
            auto derived = std::make_shared<PasswordCipher::Key>();
            QByteArray plain = PasswordCipher::open(file, *password, derived.get());
            // Set only once the file has opened: a wrong password or a cancel leaves the caller's
            // key as it was.
            key = std::move(derived);
            return plain;
        } catch (const PasswordCipher::WrongPassword &) {
        }
    }
}

QByteArray DocumentPassword::seal(const QByteArray &plain, const Key &key)
{
    return key ? PasswordCipher::seal(plain, *key) : plain;
}
