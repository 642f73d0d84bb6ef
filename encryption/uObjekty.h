// The cipher classes the encryption dialog runs: one object per encrypt or
// decrypt command, reading the dialog's path and key fields when each step
// runs and driving its gauge. The three built-in variants differ only in where
// the two keys come from; the transform and the file handling are
// FileCipher's. The password cipher runs PasswordCipher on the same files.
#pragma once

#include "encryption/FileCipher.h"
#include "encryption/SecretBytes.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

class TfrmSifra;

class TSifra
{
public:
    explicit TSifra(TfrmSifra &dialog);
    virtual ~TSifra();
    TSifra(const TSifra &) = delete;
    TSifra &operator=(const TSifra &) = delete;

    // Opens the file named in edNactiSoubor; raises when it cannot be opened.
    void NactiVstup();
    // Each sets the keys, then writes the result beside the target and puts it
    // in place, and only then reports success. A failure of the input midway
    // is reported and absorbed; errors of the keys and of the output raise.
    virtual void Zasifrovat();
    virtual void Desifrovat();
    virtual void NastavKlice() = 0;
    // Releases the input and anything of the output not put in place.
    void UlozVystup();

protected:
    TfrmSifra &FDialog;
    std::unique_ptr<QFile> FVstup;
    std::unique_ptr<QSaveFile> FVystup;
    qint32 FKlic1 = 0;
    qint32 FKlic2 = 0;

    qint32 PrvniKlic() const;
    qint32 DruhyKlic() const;

    // Turns the input into the output; the built-in ciphers run the key stream.
    virtual void Transformuj(FileCipher::Direction direction, QIODevice &vstup, qint64 velikost,
                             QIODevice &vystup, const FileCipher::Progress &progress);

private:
    void Proved(FileCipher::Direction direction);
};

class TBorlandSifra : public TSifra
{
public:
    using TSifra::TSifra;
    void NastavKlice() override;
};

class TSifra1Klic : public TSifra
{
public:
    using TSifra::TSifra;
    void NastavKlice() override;
};

class TSifra2Klice : public TSifra
{
public:
    using TSifra::TSifra;
    void NastavKlice() override;
};

// Authenticated encryption with a key derived from the password; the
// password is held only while the command runs, in guarded memory.
class TSifraHeslem : public TSifra
{
public:
    using TSifra::TSifra;
    void NastavKlice() override;

protected:
    void Transformuj(FileCipher::Direction direction, QIODevice &vstup, qint64 velikost, QIODevice &vystup,
                     const FileCipher::Progress &progress) override;

private:
    SecretBytes FHeslo{0};
};
