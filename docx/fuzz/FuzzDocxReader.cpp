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
#include "rtf/fuzz/FuzzSupport.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::startQt(argc, argv);
    return 0;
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
    if (FuzzSupport::paragraphText(again) != FuzzSupport::paragraphText(document))
        __builtin_trap(); // our own file must read back to the same text
    return 0;
}
