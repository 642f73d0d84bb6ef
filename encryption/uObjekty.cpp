#include "encryption/uObjekty.h"

#include "encryption/PasswordCipher.h"
#include "encryption/fSifruj.h"
#include "platform/InstallationSettings.h"
#include "platform/IntegerConversion.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>

#include <new>

namespace {

struct Texts
{
    QString success;
    QString failure;
    bool failureIsWarning;
    QString cancelled;
};

const Texts &textsFor(FileCipher::Direction direction)
{
    static const Texts encrypt{QStringLiteral("Soubor byl úspěšně zašifrován."),
                               QStringLiteral("Nastala chyba. Soubor nebyl úspěšně zašifrován!"), false,
                               QStringLiteral("Šifrování bylo zrušeno. Soubor zůstal beze změny.")};
    static const Texts decrypt{QStringLiteral("Soubor byl úspěšně dešifrován."),
                               QStringLiteral("Nastala chyba. Soubor nebyl úspěšně dešifrován!"), true,
                               QStringLiteral("Dešifrování bylo zrušeno. Soubor zůstal beze změny.")};
    return direction == FileCipher::Direction::Encrypt ? encrypt : decrypt;
}

// Thrown from the progress when the user stops the run: the engine abandons
// it at once and leaves its output uncommitted.
struct Cancelled
{
};

} // namespace

TSifra::TSifra(TfrmSifra &dialog)
    : FDialog(dialog)
{
}

TSifra::~TSifra() = default;

void TSifra::NactiVstup()
{
    const QString path = FDialog.edNactiSoubor->text();
    auto input = std::make_unique<QFile>(path);
    if (!input->open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, input->errorString());
    // Stored after a successful open, so FVstup is either null or an open file.
    FVstup = std::move(input);
}

void TSifra::Zasifrovat()
{
    Proved(FileCipher::Direction::Encrypt);
}

void TSifra::Desifrovat()
{
    Proved(FileCipher::Direction::Decrypt);
}

void TSifra::UlozVystup()
{
    // A QSaveFile still here was never committed: dropping it removes its
    // temporary file and leaves the target as it was.
    FVystup.reset();
    if (FVstup)
        FileCipher::closeInBackground(*FVstup);
    FVstup.reset();
}

qint32 TSifra::PrvniKlic() const
{
    return IntegerConversion::strToInt(FDialog.cbVyberPrvniKlic->currentText());
}

qint32 TSifra::DruhyKlic() const
{
    return IntegerConversion::strToInt(FDialog.edVlozDruhyKlic->text());
}

void TSifra::Proved(FileCipher::Direction direction)
{
    Q_ASSERT(FVstup);
    const Texts &texts = textsFor(direction);

    // Keys first: a bad key must leave nothing behind, not even an empty file.
    NastavKlice();

    const QString target = FileCipher::targetPath(FVstup->fileName(), FDialog.edUlozSoubor->text());
    FVystup = std::make_unique<QSaveFile>(target);
    if (!FVystup->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError::cannotCreate(target, FVystup->errorString());

    // However the run ends, the gauge is back at 0 once its message is closed.
    QProgressBar &gauge = *FDialog.gPrubeh;
    const auto resetGauge = qScopeGuard([&gauge] { gauge.setValue(0); });

    // The dialog keeps painting and taking input during a long file; while
    // it runs, only its Zrušit (and Esc, and the close box) do anything.
    const auto progress = [this, &gauge](int percent) {
        gauge.setValue(percent);
        QCoreApplication::processEvents();
        if (FDialog.Zruseno())
            throw Cancelled();
    };
    bool complete = false;
    QString reason; // why the password cipher turned the input down
    try {
        Transformuj(direction, *FVstup, FVstup->size(), *FVystup, progress);
        complete = true;
    } catch (const Cancelled &) {
        FVystup.reset();
        MessageBoxes::information(&FDialog, texts.cancelled);
        return;
    } catch (const PasswordCipher::Rejected &e) {
        reason = e.message();
    } catch (const PasswordCipher::NoMemory &e) {
        reason = e.message();
    } catch (const FileCipher::ReadFailure &) {
    } catch (const std::bad_alloc &) {
    }
    if (!complete) {
        FVystup.reset();
        const QString text = reason.isEmpty() ? texts.failure : texts.failure + u'\n' + reason;
        if (texts.failureIsWarning)
            MessageBoxes::warning(&FDialog, text);
        else
            MessageBoxes::information(&FDialog, text);
        return;
    }

    FileCipher::commit(*FVystup);
    FVystup.reset();
    MessageBoxes::information(&FDialog, texts.success);
}

void TSifra::Transformuj(FileCipher::Direction direction, QIODevice &vstup, qint64 velikost, QIODevice &vystup,
                         const FileCipher::Progress &progress)
{
    FileCipher::stream(vstup, velikost, vystup, direction, CipherTransform::keysFrom(FKlic1, FKlic2), progress);
}

// Both keys come from the installation's constants 1 and 2; the dialog's key fields are not read.
void TBorlandSifra::NastavKlice()
{
    const InstallationSettings settings;
    FKlic1 = qint32(settings.cipherConstant(1));
    FKlic2 = qint32(settings.cipherConstant(2));
}

// The user supplies the first key, and constant 3 of the installation serves as the second.
void TSifra1Klic::NastavKlice()
{
    FKlic1 = PrvniKlic();
    FKlic2 = qint32(InstallationSettings().cipherConstant(3));
}

void TSifra2Klice::NastavKlice()
{
    FKlic1 = PrvniKlic();
    FKlic2 = DruhyKlic();
}

// Leaves FKlic1 and FKlic2 at 0, because this class's Transformuj uses FHeslo instead.
void TSifraHeslem::NastavKlice()
{
    FHeslo = SecretBytes::fromText(FDialog.edHeslo->text());
}

void TSifraHeslem::Transformuj(FileCipher::Direction direction, QIODevice &vstup, qint64 velikost,
                               QIODevice &vystup, const FileCipher::Progress &progress)
{
    // The cost is passed for encryption alone; decryption takes it from the file's header.
    if (direction == FileCipher::Direction::Encrypt)
        PasswordCipher::encrypt(vstup, velikost, vystup, FHeslo, FDialog.FCenaKlice, progress);
    else
        PasswordCipher::decrypt(vstup, velikost, vystup, FHeslo, progress);
}
