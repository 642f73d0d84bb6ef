// The cipher classes the encryption dialog runs: one object per encrypt or
// decrypt command, reading the dialog's path and key fields when each step
// runs and driving its gauge. The three variants differ only in where the two
// keys come from; the transform and the file handling are FileCipher's.
#pragma once

#include "encryption/FileCipher.h"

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
