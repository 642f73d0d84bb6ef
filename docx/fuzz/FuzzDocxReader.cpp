// libFuzzer target for the .docx reader over its ZIP layer: any bytes must
// be read or refused with an AppError, without a crash, hang or sanitizer
// report; what was read must survive our own write and a second read with
// its text whole. The corpus starts from LibreOffice's .docx of the fixtures.
// Run (clang-14): cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14
//   -DSKRIBOLO_FUZZ_DOCX=ON -DSKRIBOLO_BUILD_TESTS=OFF -DSKRIBOLO_BUILD_BENCH=OFF
//   && cmake --build build-fuzz --target fuzz_docxreader
//   && build-fuzz/bin/fuzz_docxreader -jobs=4 -max_total_time=600 docx/fuzz/corpus
#include "docx/DocxFile.h"
#include "platform/AppError.h"
#include "rtf/RtfFormat.h"

#include <QGuiApplication>
#include <QTextBlock>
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

// The paragraphs' text, a long paragraph's pieces joined.
static QString shownText(const QTextDocument &document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin() && !RtfFormat::continuesParagraph(block))
            text += QChar::ParagraphSeparator;
        text += block.text();
    }
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument document;
    try {
        DocxFile::load(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), document);
    } catch (const AppError &) {
        if (!document.isEmpty())
            __builtin_trap(); // a refused file leaves nothing behind
        return 0;
    }
    QTextDocument again;
    DocxFile::load(DocxFile::save(document), again);
    if (shownText(again) != shownText(document))
        __builtin_trap(); // our own file must read back to the same text
    return 0;
}
