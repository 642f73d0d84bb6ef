/*
 * Holds a secret in libsodium's guarded heap and turns typed text into such a buffer. Each sized
 * construction readies the library first, the destructor wipes and frees, and a move hands over
 * the pointer, so one object owns each allocation. fromText encodes through a roomy temporary
 * secret and returns one of the exact size.
 */
#include "encryption/SecretBytes.h"

#include "platform/AppError.h"

#include <QString>
#include <QStringEncoder>

#include <cstring>
#include <new>
#include <utility>

#include <sodium.h>

void SecretBytes::initializeLibrary()
{
    // The static runs sodium_init once, even when threads race here; it returns 1 if already
    // initialised, hence the >= 0. A failure is remembered, so later calls throw too.
    static const bool ready = ::sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("Knihovnu libsodium nelze připravit k použití."));
}

SecretBytes::SecretBytes(qsizetype size)
{
    initializeLibrary();
    // sodium_malloc(0) may return null; one spare byte keeps an empty secret valid.
    m_data = static_cast<quint8 *>(::sodium_malloc(std::size_t(size) + 1));
    if (!m_data)
        throw std::bad_alloc();
    m_size = size;
}

SecretBytes::~SecretBytes()
{
    ::sodium_free(m_data); // wipes first; accepts null
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    // Moving onto itself must not free the buffer it is to keep.
    if (this != &other) {
        ::sodium_free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretBytes SecretBytes::fromText(const QString &text)
{
    QString composed = text.normalized(QString::NormalizationForm_C);
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    SecretBytes room(utf8.requiredSpace(composed.size()));
    char *const start = reinterpret_cast<char *>(room.data());
    const char *const end = utf8.appendToBuffer(start, composed);
    // A copy of our own (not the caller's shared text) is wiped here.
    if (composed.constData() != text.constData())
        ::sodium_memzero(composed.data(), std::size_t(composed.size()) * sizeof(QChar));
    SecretBytes exact(end - start);
    memcpy(exact.data(), start, std::size_t(exact.size()));
    return exact;
}
