// libFuzzer target for the RTF reader: any bytes, read as RTF, must load
// without a crash, hang or sanitizer report, and what was read must survive a
// write and a second read, whole. See README.md for the command that runs it.
#include "rtf/RtfLoss.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = *argc;
    static QGuiApplication app(appArgc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument document;
    RtfReader::read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), document);
    const QByteArray written = RtfWriter::write(document);
    QTextDocument again;
    RtfReader::read(written, again);
    if (again.toPlainText() != document.toPlainText())
        __builtin_trap(); // our own output must read back to the same text
    if (RtfLoss::stored(again) != RtfLoss::None)
        __builtin_trap(); // and hold nothing that a second save would lose
    // Our own file, once read, is written back byte for byte: every format
    // it states is read as written. (The first save may differ from the
    // second only where two formats in the input look the same.)
    const QByteArray rewritten = RtfWriter::write(again);
    QTextDocument third;
    RtfReader::read(rewritten, third);
    if (RtfWriter::write(third) != rewritten)
        __builtin_trap();
    return 0;
}
